#!/usr/bin/env python3
"""Draws the program icon, the button-bar strip and the File Manager toolbar button and
writes them as .ico and 16-colour .bmp. The pictures are simple pixel drawings kept as
code, so a change is a reviewable diff.
Usage: make-art.py RESDIR [FMEXTDIR]  (writes lectorix.ico and buttons.bmp into RESDIR,
fmbutton.bmp into FMEXTDIR)."""
import struct, sys, os

# The 16 colours of the standard VGA palette, the only ones a 4-bit strip can hold.
PAL = [(0,0,0),(128,0,0),(0,128,0),(128,128,0),(0,0,128),(128,0,128),(0,128,128),(192,192,192),
       (128,128,128),(255,0,0),(0,255,0),(255,255,0),(0,0,255),(255,0,255),(0,255,255),(255,255,255)]
K, MAROON, GREEN, OLIVE, NAVY, PURPLE, TEAL, SILVER, GRAY, RED, LIME, YELLOW, BLUE, FUCHSIA, AQUA, WHITE = range(16)

class Canvas:
    def __init__(self, w, h, fill):
        self.w, self.h = w, h
        self.px = [[fill] * w for _ in range(h)]
    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c
    def rect(self, x, y, w, h, c):            # filled
        for j in range(y, y + h):
            for i in range(x, x + w):
                self.set(i, j, c)
    def frame(self, x, y, w, h, c):
        for i in range(x, x + w):
            self.set(i, y, c); self.set(i, y + h - 1, c)
        for j in range(y, y + h):
            self.set(x, j, c); self.set(x + w - 1, j, c)
    def line(self, x0, y0, x1, y1, c):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            self.set(x0, y0, c)
            if x0 == x1 and y0 == y1:
                break
            e2 = 2 * err
            if e2 >= dy: err += dy; x0 += sx
            if e2 <= dx: err += dx; y0 += sy
    def disc(self, cx, cy, r, c, ring=False):
        for j in range(cy - r - 1, cy + r + 2):
            for i in range(cx - r - 1, cx + r + 2):
                d = (i - cx) ** 2 + (j - cy) ** 2
                if ring:
                    if (r - 0.5) ** 2 <= d <= (r + 0.6) ** 2: self.set(i, j, c)
                elif d <= (r + 0.3) ** 2:
                    self.set(i, j, c)
    def blit(self, glyph, x, y, c):
        for j, row in enumerate(glyph):
            for i, ch in enumerate(row):
                if ch != '.': self.set(x + i, y + j, c)

# A 3 x 5 font for the few letters the pictures need.
FONT = {
 'A': ['.#.','#.#','###','#.#','#.#'], 'E': ['###','#..','##.','#..','###'],
 'H': ['#.#','#.#','###','#.#','#.#'], 'X': ['#.#','#.#','.#.','#.#','#.#'],
 'Z': ['###','..#','.#.','#..','###'], 'I': ['###','.#.','.#.','.#.','###'],
 'P': ['##.','#.#','##.','#..','#..'], 'a': ['...','##.','.##','#.#','.##'],
 '?': ['##.','..#','.#.','...','.#.'], 'T': ['###','.#.','.#.','.#.','.#.'],
 '0': ['###','#.#','#.#','#.#','###'], 'F': ['###','#..','##.','#..','#..'],
}
def text(cv, s, x, y, c):
    for ch in s:
        cv.blit(FONT[ch], x, y, c); x += 4

BIG_A = ['...##...', '...##...', '..#..#..', '..#..#..', '.#....#.', '.######.', '#......#', '#......#', '#......#']

def page(cv, x, y, w=13, h=17, lines=True, fold=4):
    """A sheet of paper with a folded corner and optional text lines."""
    cv.rect(x, y, w, h, WHITE)
    cv.frame(x, y, w, h, K)
    for k in range(fold):                       # cut the corner, draw the fold
        for i in range(fold - k):
            cv.set(x + w - 1 - i, y + k, SILVER)
        cv.set(x + w - fold + k, y + k, K)
    cv.line(x + w - fold, y, x + w - fold, y + fold, K)
    cv.line(x + w - fold, y + fold, x + w - 1, y + fold, K)
    if lines:
        for j in range(y + 5, y + h - 2, 2):
            cv.line(x + 2, j, x + w - 3 - (2 if (j // 2) % 3 == 0 else 0), j, GRAY)

def arrow_left(cv, x, y, c):
    for k in range(5):
        cv.line(x + k, y - k, x + k, y + k, c)
    cv.rect(x + 5, y - 1, 5, 3, c)
def arrow_right(cv, x, y, c):
    for k in range(5):
        cv.line(x + 9 - k, y - k, x + 9 - k, y + k, c)
    cv.rect(x, y - 1, 5, 3, c)
def arrow_down(cv, x, y, c):
    for k in range(5):
        cv.line(x - k, y + 9 - k, x + k, y + 9 - k, c)
    cv.rect(x - 1, y, 3, 5, c)

def lens(cv, cx, cy, r=5):
    cv.disc(cx, cy, r, AQUA)
    cv.disc(cx, cy, r, K, ring=True)
    cv.set(cx - 2, cy - 2, WHITE); cv.set(cx - 1, cy - 3, WHITE); cv.set(cx - 3, cy - 1, WHITE)
    for k in range(5):                          # the handle, two pixels thick
        cv.set(cx + r - 1 + k, cy + r - 1 + k, MAROON)
        cv.set(cx + r + k, cy + r - 1 + k, MAROON)
        cv.set(cx + r - 1 + k, cy + r + k, MAROON)

def folder(cv, x, y):
    cv.rect(x, y + 2, 8, 2, OLIVE)
    cv.rect(x, y + 4, 18, 11, OLIVE)
    cv.frame(x, y + 4, 18, 11, K)
    cv.line(x, y + 2, x + 7, y + 2, K); cv.line(x, y + 2, x, y + 4, K); cv.line(x + 7, y + 2, x + 8, y + 4, K)
    for j in range(6):                          # the opened front flap
        cv.line(x + 3 + j // 2, y + 8 + j, x + 20 - j // 2, y + 8 + j, YELLOW)
    cv.line(x + 3, y + 8, x + 20, y + 8, K); cv.line(x + 20, y + 8, x + 17, y + 14, K)
    cv.line(x + 3, y + 8, x + 1, y + 14, K)

def archive(cv, x, y):
    cv.rect(x, y, 14, 15, PURPLE)
    cv.frame(x, y, 14, 15, K)
    cv.rect(x + 1, y + 4, 12, 2, FUCHSIA)
    cv.rect(x + 1, y + 9, 12, 2, FUCHSIA)
    cv.rect(x + 5, y - 1, 4, 17, GRAY)           # the strap
    cv.frame(x + 5, y - 1, 4, 17, K)
    cv.rect(x + 5, y + 6, 4, 3, YELLOW)          # the buckle
    cv.frame(x + 5, y + 6, 4, 3, K)

def padlock(cv, x, y):
    cv.disc(x + 6, y + 5, 4, K, ring=True)
    cv.rect(x + 1, y + 5, 11, 3, SILVER)
    cv.line(x + 2, y + 5, x + 2, y + 8, K); cv.line(x + 10, y + 5, x + 10, y + 8, K)
    cv.rect(x, y + 8, 13, 9, OLIVE)
    cv.frame(x, y + 8, 13, 9, K)
    cv.rect(x + 1, y + 9, 11, 1, YELLOW)
    cv.rect(x + 6, y + 11, 1, 4, K)

def pencil(cv, x, y):
    for k in range(11):
        cv.set(x + k, y - k, YELLOW); cv.set(x + k + 1, y - k, OLIVE); cv.set(x + k, y - k - 1, YELLOW)
    cv.set(x - 1, y + 1, K); cv.set(x, y + 1, K); cv.set(x - 1, y, K)
    cv.set(x + 11, y - 11, RED); cv.set(x + 12, y - 11, RED); cv.set(x + 11, y - 12, RED)

def big_cross(cv, x, y, c):
    for k in range(9):
        cv.set(x + k, y + k, c); cv.set(x + k + 1, y + k, c)
        cv.set(x + 8 - k, y + k, c); cv.set(x + 9 - k, y + k, c)

def printer(cv, x, y):
    cv.rect(x + 5, y, 12, 7, WHITE); cv.frame(x + 5, y, 12, 7, K)
    cv.line(x + 7, y + 2, x + 14, y + 2, GRAY); cv.line(x + 7, y + 4, x + 12, y + 4, GRAY)
    cv.rect(x, y + 7, 22, 8, GRAY); cv.frame(x, y + 7, 22, 8, K)
    cv.rect(x + 1, y + 8, 20, 1, WHITE)
    cv.set(x + 18, y + 10, LIME); cv.set(x + 19, y + 10, LIME)
    cv.rect(x + 4, y + 15, 14, 3, WHITE); cv.frame(x + 4, y + 13, 14, 5, K)

BUTTONS = []
def button(f):
    BUTTONS.append(f); return f

@button
def b_open(cv):   folder(cv, 2, 2)
@button
def b_prev(cv):   page(cv, 11, 2); arrow_left(cv, 1, 11, NAVY)
@button
def b_next(cv):   page(cv, 2, 2); arrow_right(cv, 14, 11, NAVY)
@button
def b_print(cv):  printer(cv, 2, 1)
@button
def b_info(cv):
    page(cv, 3, 2)
    cv.disc(16, 12, 6, BLUE); cv.disc(16, 12, 6, K, ring=True)
    cv.rect(15, 8, 2, 2, WHITE); cv.rect(15, 11, 2, 6, WHITE)
@button
def b_copy(cv):   page(cv, 3, 1, 12, 14); page(cv, 10, 5, 12, 14)
@button
def b_find(cv):   page(cv, 2, 1, 12, 15); lens(cv, 14, 10)
@button
def b_findnext(cv):
    lens(cv, 8, 8)
    arrow_right(cv, 15, 4, GREEN)
@button
def b_text(cv):
    page(cv, 6, 1, 15, 19, lines=False)
    for j in range(6, 18, 2):
        cv.line(8, j, 17 if j % 4 else 15, j, K)
@button
def b_hex(cv):
    page(cv, 4, 1, 18, 19, lines=False)
    text(cv, "0F", 6, 5, NAVY); text(cv, "A0", 14, 5 , NAVY)
    text(cv, "HEX", 7, 12, RED)
@button
def b_zip(cv):    archive(cv, 2, 3); lens(cv, 17, 8, 3)
@button
def b_font(cv):
    cv.blit(BIG_A, 3, 4, NAVY); cv.blit(BIG_A, 4, 4, NAVY)
    text(cv, "a", 15, 9, RED)
    cv.line(2, 16, 23, 16, K)
@button
def b_colours(cv):
    for i, c in enumerate([RED, LIME, BLUE, YELLOW]):
        x, y = 4 + (i % 2) * 9, 2 + (i // 2) * 9
        cv.rect(x, y, 8, 8, c); cv.frame(x, y, 8, 8, K)
@button
def b_help(cv):
    cv.rect(5, 2, 15, 17, TEAL); cv.frame(5, 2, 15, 17, K)
    cv.rect(18, 3, 2, 15, WHITE); cv.line(19, 3, 19, 17, GRAY)
    cv.blit(['.###.', '#...#', '....#', '...#.', '..#..', '..#..', '.....', '..#..'], 9, 6, YELLOW)
@button
def b_launch(cv):
    cv.rect(2, 4, 16, 13, WHITE); cv.frame(2, 4, 16, 13, K); cv.rect(3, 5, 14, 2, NAVY)
    for k in range(6):                          # an arrow leaving the window
        cv.line(9 + k, 14 - k, 10 + k, 14 - k, GREEN)
    cv.rect(16, 2, 6, 2, GREEN); cv.rect(20, 2, 2, 6, GREEN)
    cv.line(15, 9, 21, 3, GREEN); cv.line(16, 9, 21, 4, GREEN)
@button
def b_prevzip(cv): archive(cv, 10, 3); arrow_left(cv, 1, 10, NAVY)
@button
def b_close(cv):
    page(cv, 3, 1, 12, 15)
    arrow_down(cv, 19, 3, NAVY)
    cv.rect(13, 17, 12, 3, NAVY)
@button
def b_exit(cv):
    cv.rect(4, 2, 11, 17, OLIVE); cv.frame(4, 2, 11, 17, K)
    cv.set(12, 11, YELLOW)
    arrow_right(cv, 14, 10, RED)
@button
def b_goto(cv):
    page(cv, 9, 1, 15, 19, lines=False)
    for j in range(5, 18, 3):
        cv.line(11, j, 20, j, GRAY)
    cv.line(11, 11, 20, 11, RED); cv.line(11, 12, 20, 12, RED)
    arrow_right(cv, 0, 11, NAVY)
@button
def b_edit(cv):   page(cv, 2, 2); pencil(cv, 10, 17)
@button
def b_delete(cv): page(cv, 3, 1); big_cross(cv, 12, 8, RED)
@button
def b_lock(cv):
    padlock(cv, 6, 2)
    cv.line(2, 19, 23, 19, GRAY)
@button
def b_bigger(cv):
    cv.blit(BIG_A, 3, 6, NAVY)
    cv.rect(14, 8, 9, 3, GREEN); cv.rect(17, 5, 3, 9, GREEN)
@button
def b_smaller(cv):
    cv.blit(BIG_A, 3, 6, NAVY)
    cv.rect(14, 8, 9, 3, RED)

BW, BH = 26, 21

def write_bmp4(path, cv):
    row = ((cv.w + 1) // 2 + 3) & ~3
    data = bytearray()
    for y in range(cv.h - 1, -1, -1):            # bottom-up rows
        r = bytearray(row)
        for x in range(cv.w):
            if x % 2 == 0: r[x // 2] |= cv.px[y][x] << 4
            else:          r[x // 2] |= cv.px[y][x]
        data += r
    pal = b''.join(struct.pack('<BBBB', b, g, r, 0) for (r, g, b) in PAL)
    info = struct.pack('<IiiHHIIiiII', 40, cv.w, cv.h, 1, 4, 0, len(data), 2835, 2835, 16, 16)
    off = 14 + len(info) + len(pal)
    head = struct.pack('<2sIHHI', b'BM', off + len(data), 0, 0, off)
    with open(path, 'wb') as f:
        f.write(head + info + pal + data)

# ---- The icon: a page of text under a magnifying glass ----
def icon_pixels(n):
    """RGBA rows for an n x n icon (n = 32 or 16), drawn at 32 and scaled by geometry."""
    s = n / 32
    INK, PAPER, FOLD, TEXT = (40, 40, 40), (255, 255, 255), (205, 205, 205), (30, 60, 150)
    x0, y0, x1, y1, f = 3 * s, 1 * s, 23 * s, 28 * s, 7 * s     # page and fold size
    cx, cy, r = 20 * s, 18.5 * s, 7.5 * s                       # lens
    ring = 1.7 if n == 32 else 1.0
    def seg_dist(px, py, ax, ay, bx, by):
        vx, vy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy)))
        return ((px - ax - t * vx) ** 2 + (py - ay - t * vy) ** 2) ** 0.5
    step = 3 if n == 32 else 2
    rows = []
    for y in range(n):
        row = []
        for x in range(n):
            X, Y = x + 0.5, y + 0.5
            c = None
            if x0 <= X <= x1 and y0 <= Y <= y1 and (X - (x1 - f)) + (y0 + f - Y) <= f:
                edge = X < x0 + s or X > x1 - s or Y < y0 + s or Y > y1 - s
                c = INK if edge else PAPER
                if abs((X - (x1 - f)) + (y0 + f - Y) - f) < 0.75:
                    c = INK                                   # the diagonal of the cut corner
                if not edge and c is PAPER:
                    ystart = int(y0 + f + 2 * s)
                    k = (y - ystart) // step
                    if y >= ystart and (y - ystart) % step == 0 and Y < y1 - 2 * s:
                        right = x1 - 3 * s - (5 * s if k % 3 == 2 else 0)
                        if x0 + 2.5 * s <= X <= right:
                            c = TEXT
            # the turned-down corner
            if x1 - f <= X <= x1 - 0.01 and y0 <= Y <= y0 + f and (Y - y0) >= (X - (x1 - f)):
                c = FOLD
                if X < x1 - f + s or Y > y0 + f - s or abs((Y - y0) - (X - (x1 - f))) < 0.75:
                    c = INK
            d = ((X - cx) ** 2 + (Y - cy) ** 2) ** 0.5
            if d <= r - ring:
                base = c or PAPER
                c = tuple(int(b * 0.55 + t * 0.45) for b, t in zip(base, (120, 210, 255)))
                if ((X - (cx - 3 * s)) ** 2 + (Y - (cy - 3 * s)) ** 2) ** 0.5 < 1.2 * max(s, 0.8):
                    c = (255, 255, 255)
            elif d <= r:
                c = (20, 20, 20)
            hd = seg_dist(X, Y, cx + 5.5 * s, cy + 5.5 * s, cx + 12 * s, cy + 12 * s)
            if d > r and hd <= (2.0 if n == 32 else 1.1):
                c = (60, 30, 5) if hd > 1.3 and n == 32 else (130, 70, 15)
            row.append(c + (255,) if c else (0, 0, 0, 0))
        rows.append(row)
    return rows

def ico_entry(n):
    rows = icon_pixels(n)
    xor = bytearray()
    for y in range(n - 1, -1, -1):
        for (r, g, b, a) in rows[y]:
            xor += bytes((b, g, r, a))
    mask_row = ((n + 31) // 32) * 4
    andm = bytearray()
    for y in range(n - 1, -1, -1):
        m = bytearray(mask_row)
        for x in range(n):
            if rows[y][x][3] == 0: m[x // 8] |= 0x80 >> (x % 8)
        andm += m
    hdr = struct.pack('<IiiHHIIiiII', 40, n, 2 * n, 1, 32, 0, len(xor) + len(andm), 0, 0, 0, 0)
    return hdr + xor + andm

def write_ico(path, sizes):
    blobs = [ico_entry(n) for n in sizes]
    out = struct.pack('<HHH', 0, 1, len(sizes))
    off = 6 + 16 * len(sizes)
    for n, b in zip(sizes, blobs):
        out += struct.pack('<BBBBHHII', n, n, 0, 0, 1, 32, len(b), off)
        off += len(b)
    with open(path, 'wb') as f:
        f.write(out + b''.join(blobs))

def main():
    out = sys.argv[1] if len(sys.argv) > 1 else '.'
    assert len(BUTTONS) == 24
    strip = Canvas(BW * len(BUTTONS), BH, SILVER)
    for i, draw in enumerate(BUTTONS):
        cell = Canvas(BW, BH, SILVER)
        draw(cell)
        for y in range(BH):
            strip.px[y][i * BW:(i + 1) * BW] = cell.px[y]
    write_bmp4(os.path.join(out, 'buttons.bmp'), strip)
    write_ico(os.path.join(out, 'lectorix.ico'), [32, 16])
    if len(sys.argv) > 2:
        # File Manager's toolbar takes 16 x 15 button pictures: a page under a lens.
        fm = Canvas(16, 15, SILVER)
        page(fm, 1, 0, 10, 13, lines=False, fold=3)
        for j in (5, 7, 9):
            fm.line(3, j, 7, j, NAVY)
        fm.disc(10, 8, 2, AQUA)
        fm.disc(10, 8, 3, K, ring=True)
        fm.line(12, 11, 14, 13, MAROON); fm.line(13, 11, 15, 13, MAROON)
        write_bmp4(os.path.join(sys.argv[2], 'fmbutton.bmp'), fm)

if __name__ == '__main__':
    main()
