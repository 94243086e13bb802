/*
 * Checks DescribeFileInfo, which turns a FileInfoInputs record into the dialog's texts and fills
 * missing program details in the ProgramDetails it is passed. Each test starts from the Text()
 * fixture, a plain text document. It changes a few inputs and compares fields of the returned
 * FileInfoText. SetUp pins the time zone first, so dates and clock texts do not depend on the
 * machine.
 */
#include "document/fileinfo.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <ctime>
#include <string>

#include "document/filekind.h"
#include "document/programdetails.h"

namespace {

struct FileInfoTest : ::testing::Test {
    void SetUp() override {
        // The dialog converts to local time; pin the zone so the texts are fixed.
        setenv("TZ", "UTC", 1);
        tzset();
    }
    // Baseline text document whose expected texts are spelled out in TextDocumentWithoutLowerHalf;
    // each test copies and varies it.
    FileInfoInputs Text() {
        FileInfoInputs in;
        in.Path = "C:\\Docs\\Notes.TXT";
        in.IsText = true;
        in.FileSize = 1048576;
        in.LineCount = 12345;
        in.FileTime = 1700000000;   // Tue 14 Nov 2023 22:13:20 UTC
        in.Attributes = 0x20;
        return in;
    }
};

TEST_F(FileInfoTest, CompressedLogShowsBothSizesAndTheRatio) {
    ProgramDetails d;
    FileInfoInputs in = Text();
    in.FileSize = 412339200;
    in.Compression = "gzip";
    in.StoredSize = 12897421;
    // 412,339,200 / 12,897,421 is about 31.97, shown rounded to one decimal as 32.0.
    EXPECT_EQ(DescribeFileInfo(in, d).Size, "412,339,200 Bytes; gzip 12,897,421 (32.0:1)");
    in.StoredSize = 0;   // no division by an empty file's size
    EXPECT_EQ(DescribeFileInfo(in, d).Size, "412,339,200 Bytes; gzip 0");
    in.FileSize = 1;
    in.StoredSize = 21;
    // 1 / 21 is about 0.048, which rounds to 0.0; a size of 1 also takes the singular Byte.
    EXPECT_EQ(DescribeFileInfo(in, d).Size, "1 Byte; gzip 21 (0.0:1)");
}

TEST_F(FileInfoTest, TheClockFollowsTheSystemsTimeSettings) {
    // The same clock as every list and panel of the program: 22:13:20, then 00:05:09.
    struct Case {
        int iTime;
        const char *sTime, *s1159, *s2359;
        const char *evening, *night;
    } cases[] = {
        {0, ":", "AM", "PM", "at 10:13:20 PM", "at 12:05:09 AM"},
        {0, ".", "vorm", "nach", "at 10.13.20 nach", "at 12.05.09 vorm"},
        {1, ":", "AM", "PM", "at 22:13:20", "at 00:05:09"},
    };
    for (const Case& c : cases) {
        FileInfoInputs in = Text();
        in.Intl.iTime = c.iTime;
        in.Intl.sTime = c.sTime;
        in.Intl.s1159 = c.s1159;
        in.Intl.s2359 = c.s2359;
        ProgramDetails d;
        EXPECT_EQ(DescribeFileInfo(in, d).Time, c.evening);
        // 6709 seconds after 22:13:20 is 24:05:09, that is 00:05:09 the next day, which the
        // 12-hour clock writes as 12:05:09.
        in.FileTime = 1700000000 + 6600 + 109;   // 00:05:09 the next day
        EXPECT_EQ(DescribeFileInfo(in, d).Time, c.night);
        // The date is the same in every case: only the clock follows the settings.
        EXPECT_EQ(DescribeFileInfo(in, d).Date, "Wed 15 Nov, 2023");
    }
}

// The type names the format whatever the extension says, shown as text or as its bytes.
TEST_F(FileInfoTest, CompressedFileTypeNamesTheFormat) {
    ProgramDetails d;
    struct Case {
        const char* described;   // the extension's description
        bool text;
        const char* note;
        const char* type;
    } cases[] = {
        {"GZ File", true, "gzip", "GZ File (gzip)"},
        {"", true, "zstd", "Text (zstd)"},
        {"", false, "xz, compressed bytes", "Non-Text (xz, compressed bytes)"},
        {"", false, "looks like gzip, method 7", "Non-Text (looks like gzip, method 7)"},
        {"", true, "", "Text"},
    };
    // The note goes in brackets after the extension's description, or after Text/Non-Text when
    // that is empty; an empty note adds nothing.
    for (const Case& c : cases) {
        FileInfoInputs in = Text();
        in.DocumentTypeText = c.described;
        in.IsText = c.text;
        in.CompressionNote = c.note;
        EXPECT_EQ(DescribeFileInfo(in, d).Type, c.type);
    }
}

TEST_F(FileInfoTest, TextDocumentWithoutLowerHalf) {
    ProgramDetails d;
    const FileInfoText t = DescribeFileInfo(Text(), d);
    EXPECT_EQ(t.Path, "C:\\Docs\\Notes.TXT");   // as the file system spells it
    EXPECT_EQ(t.Type, "Text");
    EXPECT_EQ(t.Size, "1,048,576 Bytes (1,024K)");
    EXPECT_EQ(t.Lines, "12,345");
    EXPECT_EQ(t.Date, "Tue 14 Nov, 2023");
    EXPECT_EQ(t.Time, "at 10:13:20 PM");
    // The attribute 0x20 is named Archive, and every name carries a trailing space.
    EXPECT_EQ(t.Attributes, "Archive ");
    EXPECT_FALSE(t.ProgramPart);
    EXPECT_EQ(d.Description, "") << "details stay empty without the lower half";
}

TEST_F(FileInfoTest, TypeComesFromKindThenExtensionThenTextFlag) {
    struct Case {
        uint16_t kind;
        const char* description;
        bool isText;
        bool zipped;
        const char* type;
    };
    // The kind's name wins even over a description (DosProgram with "Application"), a description
    // wins over the text flag, and viewing a ZIP member appends (Zipped).
    const Case cases[] = {
        {0, "", true, false, "Text"},
        {0, "", false, false, "Non-Text"},
        {0, "Text Document", true, false, "Text Document"},
        {DosProgram, "Application", false, false, "DOS Executable"},
        {Win16Program, "", false, false, "Windows 16 bit Program"},
        {ZipArchive, "", false, false, "Zip File"},
        {0, "", true, true, "Text (Zipped)"},
        {0, "Text Document", true, true, "Text Document (Zipped)"},
    };
    for (const Case& c : cases) {
        FileInfoInputs in = Text();
        in.Kind = c.kind;
        in.DocumentTypeText = c.description;
        in.IsText = c.isText;
        in.ViewingZipMember = c.zipped;
        ProgramDetails d;
        EXPECT_EQ(DescribeFileInfo(in, d).Type, c.type) << c.kind << " " << c.description;
    }
}

TEST_F(FileInfoTest, SizesRoundAt513AndNonTextHasNoLineCount) {
    // The expectations fit adding 513 before dividing by 1024: 510 + 513 = 1023 gives 0K, 511 +
    // 513 = 1024 gives 1K, and 1535 + 513 = 2048 gives 2K. 5,368,709,120 checks a size past 32
    // bits.
    const std::pair<int64_t, const char*> sizes[] = {
        {0, "0 Bytes (0K)"},     {1, "1 Byte (0K)"},         {510, "510 Bytes (0K)"},
        {511, "511 Bytes (1K)"}, {1535, "1,535 Bytes (2K)"}, {5368709120LL, "5,368,709,120 Bytes (5,242,880K)"},
    };
    for (const auto& [size, text] : sizes) {
        FileInfoInputs in = Text();
        in.FileSize = size;
        in.IsText = false;
        ProgramDetails d;
        const FileInfoText t = DescribeFileInfo(in, d);
        EXPECT_EQ(t.Size, text);
        // Non-text input gets N/A whatever LineCount the fixture holds.
        EXPECT_EQ(t.Lines, "N/A");
    }
}

TEST_F(FileInfoTest, LongPathIsShortenedAtBackslashes) {
    FileInfoInputs in = Text();
    in.Path = "C:\\Projects\\Lectorix\\Samples\\Documents\\Notes.txt";
    ProgramDetails d;
    const std::string path = DescribeFileInfo(in, d).Path;
    // The drive is kept, the middle becomes "...", and the last backslash with the file name stays
    // whole, all within 34 characters.
    EXPECT_EQ(path.substr(0, 6), "C:\\...");
    EXPECT_EQ(path.substr(path.size() - 10), "\\Notes.txt");
    EXPECT_LE(path.size(), 34u);
}

TEST_F(FileInfoTest, ProgramPartShowsNotAvailableForMissingValues) {
    FileInfoInputs in = Text();
    in.Kind = Win16Program;
    in.IsText = false;

    ProgramDetails withVersion;
    withVersion.Description = "Sample Editor";
    withVersion.Version = "3.10.042";
    withVersion.Company = "Sample Company";
    withVersion.ImportCount = 3;
    EXPECT_TRUE(DescribeFileInfo(in, withVersion).ProgramPart);
    // Values that are present are left as given.
    EXPECT_EQ(withVersion.Version, "3.10.042");

    // Imports but no version resource and no module description.
    ProgramDetails importsOnly;
    importsOnly.ImportCount = 2;
    // DescribeFileInfo writes N/A into the missing fields of the details it was passed, so they
    // are checked on that object afterwards.
    EXPECT_TRUE(DescribeFileInfo(in, importsOnly).ProgramPart);
    EXPECT_EQ(importsOnly.Description, "N/A");
    EXPECT_EQ(importsOnly.Version, "N/A");
    EXPECT_EQ(importsOnly.Company, "N/A");

    // A description alone is enough for the lower half.
    ProgramDetails descriptionOnly;
    descriptionOnly.Description = "Module";
    EXPECT_TRUE(DescribeFileInfo(in, descriptionOnly).ProgramPart);
    EXPECT_EQ(descriptionOnly.Company, "N/A");
}

TEST_F(FileInfoTest, HiddenAndSystemAreNamedInThatOrder) {
    FileInfoInputs in = Text();
    in.Attributes = 0x02 | 0x04;
    ProgramDetails d;
    // With both bits set, System is named before Hidden, each followed by a space.
    EXPECT_EQ(DescribeFileInfo(in, d).Attributes, "System Hidden ");
}

}   // namespace
