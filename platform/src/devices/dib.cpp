// Device-independent bitmaps: the stored headers byte by byte, checked
// parsing, and pixel transfer through the drawing layer's bitmaps.
#include "plat/dib.h"
#include "gdi/gdi_p.h"
#include "plat/gdi.h"
#include <QImage>
#include <cstring>
#include <limits>
#include <vector>

namespace plat {

namespace {

// Values are assembled from little-endian bytes, so the stored headers parse the same whatever the
// host's byte order; le32 does the same with four bytes.
uint16_t le16(const BYTE* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t le32(const BYTE* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
// put16 and put32 are the inverse of le16 and le32 and write the least significant byte first; for
// example, put32 of 0x12345678 stores 78 56 34 12.
void put16(BYTE* p, uint16_t v)
{
    p[0] = static_cast<BYTE>(v);
    p[1] = static_cast<BYTE>(v >> 8);
}
void put32(BYTE* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<BYTE>(v >> (8 * i));
}

// Large enough for any picture the system draws, small enough that sizes
// computed from it never overflow.
constexpr int64_t kMaxPixels = 64LL * 1024 * 1024;

// Header fields only (no bounds of the data): used for the API calls, whose
// buffers are the caller's.
bool header_layout(const BYTE* p, size_t n, DibLayout* out)
{
    // Four bytes are the minimum needed to read the header size, and that size selects which of
    // the two layouts below is read.
    if (!p || n < 4)
        return false;
    DibLayout l;
    const uint32_t size = le32(p);
    int64_t w, h;
    uint32_t used = 0;
    // A size of 12 marks the short core header, with unsigned 16-bit width and height; any other
    // size is read as an info header of at least 40 bytes, with signed 32-bit fields.
    if (size == 12) {
        if (n < 12)
            return false;
        l.core = true;
        w = le16(p + 4);
        h = le16(p + 6);
        // The plane count must be exactly 1 in both layouts.
        if (le16(p + 8) != 1)
            return false;
        l.bitCount = le16(p + 10);
    } else {
        // Longer info headers are accepted up to 4096 bytes, and the whole stated header must lie
        // within the n bytes given.
        if (size < 40 || size > 4096 || n < size)
            return false;
        w = static_cast<int32_t>(le32(p + 4));
        h = static_cast<int32_t>(le32(p + 8));
        if (le16(p + 12) != 1)
            return false;
        l.bitCount = le16(p + 14);
        // Only uncompressed (BI_RGB) data is accepted.
        if (le32(p + 16) != BI_RGB)
            return false;
        // The used-colour count sits at offset 32. Core headers have no such field, so for them
        // used stays 0.
        used = le32(p + 32);
    }
    if (l.bitCount != 1 && l.bitCount != 4 && l.bitCount != 8 && l.bitCount != 24 && l.bitCount != 32)
        return false;
    // A negative height marks rows stored top-down. A width of zero or less, a height of zero, and
    // the most negative height are refused.
    if (w <= 0 || h == 0 || h == std::numeric_limits<int32_t>::min())
        return false;
    l.topDown = h < 0;
    if (h < 0)
        h = -h;
    // Width and height are 64-bit here, so the product cannot overflow. For example, 8192 x 8192 =
    // 67,108,864 is exactly the limit and passes, while one more row fails.
    if (w * h > kMaxPixels)
        return false;
    l.width = static_cast<int>(w);
    l.height = static_cast<int>(h);
    l.headerSize = size;
    // full is the table size implied by the depth: 2, 16 or 256 entries for 1, 4 or 8 bits, and 0
    // for 24 and 32 bits.
    const int full = l.bitCount <= 8 ? (1 << l.bitCount) : 0;
    // A stated count may exceed neither 256 nor the depth's full table. For 24 and 32 bits full is
    // 0, so up to 256 stated entries are allowed and skipped over.
    if (used > 256 || (full && used > static_cast<uint32_t>(full)))
        return false;
    // A count of zero means the full table; for example, 4 bits with used 0 gives 16 colours.
    l.colors = used ? static_cast<int>(used) : full;
    l.colorOffset = size;
    // Offsets are relative to the header start. Core entries take 3 bytes and info entries 4, so a
    // 40-byte header with 256 colours puts the rows at 40 + 1024 = 1064.
    l.bitsOffset = size + static_cast<size_t>(l.colors) * (l.core ? 3 : 4);
    l.rowBytes = DibRowBytes(l.width, static_cast<WORD>(l.bitCount));
    *out = l;
    return true;
}

COLORREF pixel_at(const BYTE* colorTable, const BYTE* rows, const DibLayout& l, int x, int y)
{
    // Bottom-up data stores the bottom row first, so image row y maps to stored row height-1-y;
    // with height 10, y 0 reads stored row 9.
    const int row = l.topDown ? y : l.height - 1 - y;
    const BYTE* r = rows + static_cast<size_t>(row) * l.rowBytes;
    int index;
    switch (l.bitCount) {
    // The leftmost pixel is in the high bit; x 10 reads bit 5 of byte 1.
    case 1: index = (r[x / 8] >> (7 - x % 8)) & 1; break;
    // An even x reads the high nibble and an odd x the low one.
    case 4: index = (x % 2) ? (r[x / 2] & 0xF) : (r[x / 2] >> 4); break;
    case 8: index = r[x]; break;
    // True-colour pixels are stored blue, green, red; 32-bit pixels skip their fourth byte.
    case 24: return RGB(r[x * 3 + 2], r[x * 3 + 1], r[x * 3]);
    default: return RGB(r[x * 4 + 2], r[x * 4 + 1], r[x * 4]);
    }
    // An index beyond a shortened declared table reads as black instead of past the table's end.
    if (index >= l.colors)
        return RGB(0, 0, 0);
    // Table entries also hold blue first; core entries are 3 bytes apart and info entries 4.
    const BYTE* e = colorTable + static_cast<size_t>(index) * (l.core ? 3 : 4);
    return RGB(e[2], e[1], e[0]);
}

// The colour table is found at colorOffset from info, while the rows come separately. Every pixel
// goes through pixel_at, so the image is upright whichever order the rows were stored in.
QImage image_of(const BYTE* info, const BYTE* rows, const DibLayout& l)
{
    QImage img(l.width, l.height, QImage::Format_RGB32);
    // A null image is returned unchanged, and the caller turns it into a 0 handle.
    if (img.isNull())
        return img;
    for (int y = 0; y < l.height; ++y) {
        auto* out = reinterpret_cast<uint32_t*>(img.scanLine(y));
        for (int x = 0; x < l.width; ++x)
            out[x] = gdi::Rgb(pixel_at(info + l.colorOffset, rows, l, x, y));
    }
    return img;
}

HBITMAP bitmap_of(const QImage& img)
{
    // The pixels are repacked at exactly 4 bytes each with no row padding, in blue, green, red,
    // zero order, to match the 1-plane 32-bit request to CreateBitmap.
    std::vector<BYTE> px(static_cast<size_t>(img.width()) * 4 * static_cast<size_t>(img.height()));
    for (int y = 0; y < img.height(); ++y) {
        const auto* in = reinterpret_cast<const uint32_t*>(img.constScanLine(y));
        BYTE* out = px.data() + static_cast<size_t>(y) * static_cast<size_t>(img.width()) * 4;
        for (int x = 0; x < img.width(); ++x) {
            out[x * 4] = static_cast<BYTE>(in[x]);
            out[x * 4 + 1] = static_cast<BYTE>(in[x] >> 8);
            out[x * 4 + 2] = static_cast<BYTE>(in[x] >> 16);
            out[x * 4 + 3] = 0;
        }
    }
    return CreateBitmap(img.width(), img.height(), 1, 32, px.data());
}

// The colour table GetDIBits writes for depths up to 8 bits.
std::vector<COLORREF> default_palette(int bits)
{
    // The same 16 entries begin both the 4-bit and the 8-bit palettes.
    static const COLORREF vga[16] = {
        RGB(0, 0, 0), RGB(128, 0, 0), RGB(0, 128, 0), RGB(128, 128, 0), RGB(0, 0, 128), RGB(128, 0, 128),
        RGB(0, 128, 128), RGB(192, 192, 192), RGB(128, 128, 128), RGB(255, 0, 0), RGB(0, 255, 0),
        RGB(255, 255, 0), RGB(0, 0, 255), RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255)};
    std::vector<COLORREF> pal;
    // One bit gives black and white only, so index 1 means white.
    if (bits == 1)
        return {RGB(0, 0, 0), RGB(255, 255, 255)};
    pal.assign(vga, vga + 16);
    if (bits == 8) {
        // A 6x6x6 cube in steps of 51 (0 to 255) adds 216 entries, bringing the total to 232.
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b)
                    pal.push_back(RGB(r * 51, g * 51, b * 51));
        // The last 24 entries are greys from 8 in steps of 10, ending at 8 + 23*10 = 238.
        for (int i = 0; pal.size() < 256; ++i)
            pal.push_back(RGB(8 + i * 10, 8 + i * 10, 8 + i * 10));
    }
    return pal;
}

// The chosen entry has the least squared RGB distance, at most 3*255*255 = 195075, which fits in
// an int. On a tie the lower index wins, because only a strictly smaller distance replaces the
// best.
int nearest(const std::vector<COLORREF>& pal, COLORREF c)
{
    int best = 0;
    int bestD = INT32_MAX;
    for (size_t i = 0; i < pal.size(); ++i) {
        const int dr = GetRValue(pal[i]) - GetRValue(c);
        const int dg = GetGValue(pal[i]) - GetGValue(c);
        const int db = GetBValue(pal[i]) - GetBValue(c);
        const int d = dr * dr + dg * dg + db * db;
        if (d < bestD) {
            bestD = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

} // namespace

// Fields are read at their fixed stored offsets, independent of the struct's layout in memory.
// Only the length is checked here; the caller checks the signature.
bool ReadBitmapFileHeader(const BYTE* p, size_t n, BITMAPFILEHEADER* out)
{
    if (!p || !out || n < 14)
        return false;
    out->bfType = le16(p);
    out->bfSize = le32(p + 2);
    out->bfReserved1 = le16(p + 6);
    out->bfReserved2 = le16(p + 8);
    out->bfOffBits = le32(p + 10);
    return true;
}

// out must hold 14 bytes; nothing is checked.
void WriteBitmapFileHeader(const BITMAPFILEHEADER& h, BYTE out[14])
{
    put16(out, h.bfType);
    put32(out + 2, h.bfSize);
    put16(out + 6, h.bfReserved1);
    put16(out + 8, h.bfReserved2);
    put32(out + 10, h.bfOffBits);
}

// The 40 bytes are copied as stored, with no validation; checking the values is left to
// header_layout.
bool ReadBitmapInfoHeader(const BYTE* p, size_t n, BITMAPINFOHEADER* out)
{
    if (!p || !out || n < 40)
        return false;
    out->biSize = le32(p);
    out->biWidth = static_cast<LONG>(le32(p + 4));
    out->biHeight = static_cast<LONG>(le32(p + 8));
    out->biPlanes = le16(p + 12);
    out->biBitCount = le16(p + 14);
    out->biCompression = le32(p + 16);
    out->biSizeImage = le32(p + 20);
    out->biXPelsPerMeter = static_cast<LONG>(le32(p + 24));
    out->biYPelsPerMeter = static_cast<LONG>(le32(p + 28));
    out->biClrUsed = le32(p + 32);
    out->biClrImportant = le32(p + 36);
    return true;
}

void WriteBitmapInfoHeader(const BITMAPINFOHEADER& h, BYTE out[40])
{
    put32(out, h.biSize);
    put32(out + 4, static_cast<uint32_t>(h.biWidth));
    put32(out + 8, static_cast<uint32_t>(h.biHeight));
    put16(out + 12, h.biPlanes);
    put16(out + 14, h.biBitCount);
    put32(out + 16, h.biCompression);
    put32(out + 20, h.biSizeImage);
    put32(out + 24, static_cast<uint32_t>(h.biXPelsPerMeter));
    put32(out + 28, static_cast<uint32_t>(h.biYPelsPerMeter));
    put32(out + 32, h.biClrUsed);
    put32(out + 36, h.biClrImportant);
}

// On success, every offset in out is counted from the start of the file.
bool ParseBmpFile(const void* data, size_t n, DibLayout* out)
{
    const auto* p = static_cast<const BYTE*>(data);
    BITMAPFILEHEADER fh;
    if (!ReadBitmapFileHeader(p, n, &fh) || fh.bfType != BMP_SIGNATURE)
        return false;
    DibLayout l;
    // Files with 32 bits per pixel are refused here, although header_layout accepts that depth.
    if (!header_layout(p + 14, n - 14, &l) || l.bitCount == 32)
        return false;
    // header_layout counted its offsets from the info header, which follows the 14-byte file
    // header.
    l.colorOffset += 14;
    // tableEnd is the file offset just past the colour table.
    const size_t tableEnd = 14 + l.bitsOffset;
    if (tableEnd > n)
        return false;
    // A zero offset means the rows follow the colour table.
    const size_t bits = fh.bfOffBits ? fh.bfOffBits : tableEnd;
    // The rows may start after a gap following the table, but they may not overlap the table or
    // start past the end of the data.
    if (bits < tableEnd || bits > n)
        return false;
    // The 64-bit product is compared with the bytes remaining, rather than adding it to bits, so
    // the sum cannot overflow.
    const uint64_t need = static_cast<uint64_t>(l.rowBytes) * static_cast<uint64_t>(l.height);
    if (need > n - bits)
        return false;
    l.bitsOffset = bits;
    *out = l;
    return true;
}

// l must come from ParseBmpFile for this same data. y 0 is the top row in either storage order,
// and out-of-range coordinates give CLR_INVALID.
COLORREF DibPixel(const void* data, const DibLayout& l, int x, int y)
{
    if (!data || x < 0 || y < 0 || x >= l.width || y >= l.height)
        return CLR_INVALID;
    const auto* p = static_cast<const BYTE*>(data);
    return pixel_at(p + l.colorOffset, p + l.bitsOffset, l, x, y);
}

// Only DIB_RGB_COLORS is supported. header gives the bitmap's size, while info (or header itself
// when info is null) gives the format used to decode bits.
HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage)
{
    if (!header || usage != DIB_RGB_COLORS)
        return 0;
    DibLayout l;
    const auto* hp = reinterpret_cast<const BYTE*>(header);
    // The caller's buffer length is unknown, so the length is taken from biSize; headers stated
    // longer than 40 bytes are therefore refused.
    if (!header_layout(hp, header->biSize == 12 ? 12 : 40, &l))
        return 0;
    // Without CBM_INIT or bits, a blank compatible bitmap of the header's size is returned.
    if (!(init & CBM_INIT) || !bits)
        return CreateCompatibleBitmap(hdc ? hdc : 0, l.width, l.height);
    const auto* ip = reinterpret_cast<const BYTE*>(info ? info : reinterpret_cast<const BITMAPINFO*>(header));
    DibLayout il;
    if (!header_layout(ip, ip == hp ? 40 : 40, &il))
        return 0;
    const QImage img = image_of(ip, static_cast<const BYTE*>(bits), il);
    return img.isNull() ? 0 : bitmap_of(img);
}

// The usual use is two calls. The first, with biBitCount 0 and no bits, fills in the header; the
// second copies rows in the format that header asks for.
int GetDIBits(HDC, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage)
{
    auto bmp = gdi::Find<gdi::Bitmap>(bitmap, gdi::Kind::Bitmap);
    if (!bmp || !info || usage != DIB_RGB_COLORS)
        return 0;
    BITMAPINFOHEADER& h = info->bmiHeader;
    const QImage& img = bmp->image;
    // A zero depth is answered with the bitmap's own description: 1 bit for a mono bitmap and 32
    // bits otherwise.
    if (h.biBitCount == 0) {
        h.biSize = 40;
        h.biWidth = img.width();
        h.biHeight = img.height();
        h.biPlanes = 1;
        h.biBitCount = bmp->mono ? 1 : 32;
        h.biCompression = BI_RGB;
        h.biSizeImage = DibRowBytes(h.biWidth, h.biBitCount) * static_cast<DWORD>(img.height());
        h.biClrUsed = 0;
        h.biClrImportant = 0;
        if (!bits)
            return img.height();
    }
    const int bpp = h.biBitCount;
    // The requested depth must be supported and uncompressed, and the width and the height (of
    // either sign) must match the bitmap.
    if ((bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) || h.biCompression != BI_RGB ||
        h.biWidth != img.width() || (h.biHeight != img.height() && h.biHeight != -img.height()))
        return 0;
    h.biSizeImage = DibRowBytes(h.biWidth, static_cast<WORD>(bpp)) * static_cast<DWORD>(img.height());
    std::vector<COLORREF> pal;
    // For 1, 4 and 8 bits, the fixed default palette is written into bmiColors, so info must have
    // room for 2, 16 or 256 entries.
    if (bpp <= 8) {
        pal = default_palette(bpp);
        for (size_t i = 0; i < pal.size(); ++i) {
            RGBQUAD& q = info->bmiColors[i];
            q.rgbRed = GetRValue(pal[i]);
            q.rgbGreen = GetGValue(pal[i]);
            q.rgbBlue = GetBValue(pal[i]);
            q.rgbReserved = 0;
        }
        h.biClrUsed = 0;
    }
    // Without bits, only the header and colour table are filled in, and the full height is
    // reported.
    if (!bits)
        return img.height();
    const bool topDown = h.biHeight < 0;
    const int height = img.height();
    if (start >= static_cast<UINT>(height))
        return 0;
    const int count = static_cast<int>(std::min<UINT>(lines, static_cast<UINT>(height) - start));
    const size_t rowBytes = DibRowBytes(h.biWidth, static_cast<WORD>(bpp));
    for (int i = 0; i < count; ++i) {
        const int stored = static_cast<int>(start) + i;
        // For bottom-up output, the first stored row is the bottom image row: height 100 with
        // start 0 reads image row 99 first.
        const int y = topDown ? stored : height - 1 - stored;
        BYTE* out = static_cast<BYTE*>(bits) + static_cast<size_t>(i) * rowBytes;
        // Each row is zeroed first, because packed indices are ORed in and the padding bytes must
        // not keep old contents.
        std::memset(out, 0, rowBytes);
        const auto* in = reinterpret_cast<const uint32_t*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const COLORREF c = gdi::ColorOf(in[x]);
            switch (bpp) {
            case 1:
                // Only a pixel nearest to white sets its bit, and the high bit is the leftmost
                // pixel.
                if (nearest(pal, c))
                    out[x / 8] = static_cast<BYTE>(out[x / 8] | (0x80 >> (x % 8)));
                break;
            case 4:
                out[x / 2] = static_cast<BYTE>(out[x / 2] | (nearest(pal, c) << ((x % 2) ? 0 : 4)));
                break;
            case 8: out[x] = static_cast<BYTE>(nearest(pal, c)); break;
            case 24:
                out[x * 3] = GetBValue(c);
                out[x * 3 + 1] = GetGValue(c);
                out[x * 3 + 2] = GetRValue(c);
                break;
            default:
                out[x * 4] = GetBValue(c);
                out[x * 4 + 1] = GetGValue(c);
                out[x * 4 + 2] = GetRValue(c);
                out[x * 4 + 3] = 0;
                break;
            }
        }
    }
    // The result is the number of rows copied.
    return count;
}

namespace {

// The DIB's rows startScan..startScan+scanLines as a bitmap of its full size
// (rows outside stay black); the top row of the source rectangle in it.
HBITMAP dib_bitmap(const void* bits, const BITMAPINFO* info, UINT startScan, UINT scanLines, DibLayout* out)
{
    // bits holds only the band of count rows, in the DIB's own order. The band is decoded into a
    // full-size image whose other rows keep the opaque black fill.
    DibLayout l;
    const auto* ip = reinterpret_cast<const BYTE*>(info);
    if (!bits || !info || !header_layout(ip, 40, &l))
        return 0;
    QImage img(l.width, l.height, QImage::Format_RGB32);
    if (img.isNull())
        return 0;
    img.fill(0xFF000000u);
    // For example, height 50, startScan 40 and scanLines 20 give first 40 and count 10.
    const int first = static_cast<int>(std::min<UINT>(startScan, static_cast<UINT>(l.height)));
    const int count = static_cast<int>(std::min<UINT>(scanLines, static_cast<UINT>(l.height - first)));
    // Bottom-up rows count from the bottom; the band given starts at startScan.
    DibLayout band = l;
    // With its height set to count, band lets pixel_at index rows within the band buffer only.
    band.height = count;
    for (int i = 0; i < count; ++i) {
        const int stored = first + i;
        const int y = l.topDown ? stored : l.height - 1 - stored;
        auto* line = reinterpret_cast<uint32_t*>(img.scanLine(y));
        // For bottom-up data, pixel_at turns bandY back into stored band row i, which lands on
        // image row height-1-(first+i).
        const int bandY = band.topDown ? i : count - 1 - i;
        for (int x = 0; x < l.width; ++x)
            line[x] = gdi::Rgb(pixel_at(ip + l.colorOffset, static_cast<const BYTE*>(bits), band, x, bandY));
    }
    *out = l;
    return bitmap_of(img);
}

// A temporary bitmap is selected into a memory DC, copied, then deselected and deleted. The result
// is hs when stretching, scanLines otherwise, and 0 on failure.
int blit_dib(HDC hdc, int xd, int yd, int wd, int hd, int xs, int ys, int ws, int hs, const void* bits,
             const BITMAPINFO* info, UINT startScan, UINT scanLines, DWORD rop, bool stretch)
{
    DibLayout l;
    const HBITMAP bmp = dib_bitmap(bits, info, startScan, scanLines, &l);
    if (!bmp)
        return 0;
    // Source y of a bottom-up DIB counts from its bottom edge.
    const int top = l.topDown ? ys : l.height - ys - hs;
    const HDC mem = CreateCompatibleDC(hdc);
    const HGDIOBJ old = SelectObject(mem, bmp);
    const BOOL ok = stretch ? StretchBlt(hdc, xd, yd, wd, hd, mem, xs, top, ws, hs, rop)
                            : BitBlt(hdc, xd, yd, wd, hd, mem, xs, top, rop);
    // The old object is restored before the DC and bitmap are deleted, so the bitmap is no longer
    // selected when it goes.
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(bmp);
    return ok ? static_cast<int>(stretch ? hs : scanLines) : 0;
}

} // namespace

// Source and destination have the same size, the copy is SRCCOPY, and only the band from startScan
// is drawn.
int SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD width, DWORD height, int xSrc, int ySrc,
                      UINT startScan, UINT scanLines, const void* bits, const BITMAPINFO* info, UINT usage)
{
    if (usage != DIB_RGB_COLORS)
        return 0;
    return blit_dib(hdc, xDest, yDest, static_cast<int>(width), static_cast<int>(height), xSrc, ySrc,
                    static_cast<int>(width), static_cast<int>(height), bits, info, startScan, scanLines,
                    SRCCOPY, false);
}

int StretchDIBits(HDC hdc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                  int srcWidth, int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage,
                  DWORD rop)
{
    if (usage != DIB_RGB_COLORS || !info)
        return 0;
    const LONG h = info->bmiHeader.biHeight;
    // The whole DIB is passed as one band. The 64-bit negation keeps the most negative height from
    // overflowing.
    const UINT lines = static_cast<UINT>(h < 0 ? -static_cast<int64_t>(h) : h);
    return blit_dib(hdc, xDest, yDest, destWidth, destHeight, xSrc, ySrc, srcWidth, srcHeight, bits,
                    info, 0, lines, rop, true);
}

} // namespace plat
