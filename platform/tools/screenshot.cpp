// plat_screenshot FILE.png: writes what the X server's screen shows now.
// plat_screenshot --count RRGGBB X Y W H: prints how many pixels of that
// colour the screen shows inside the rectangle (a state a program shows only
// as a colour, read without a picture to look at).
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
bool parse_int(const char* text, int base, long& value)
{
    char* end = nullptr;
    value = std::strtol(text, &end, base);
    return end != text && *end == '\0';
}

int usage()
{
    std::fprintf(stderr, "usage: plat_screenshot FILE.png\n"
                         "       plat_screenshot --count RRGGBB X Y W H\n");
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    const bool count = argc == 7 && std::strcmp(argv[1], "--count") == 0;
    long colour = 0, x = 0, y = 0, w = 0, h = 0;
    if (count) {
        if (std::strlen(argv[2]) != 6 || !parse_int(argv[2], 16, colour) || !parse_int(argv[3], 10, x) ||
            !parse_int(argv[4], 10, y) || !parse_int(argv[5], 10, w) || !parse_int(argv[6], 10, h) || w < 0 || h < 0)
            return usage();
    } else if (argc != 2) {
        return usage();
    }
    // Only a real window system has a screen to read.
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        std::fprintf(stderr, "plat_screenshot: no screen\n");
        return 1;
    }
    const QPixmap shot = screen->grabWindow(0);
    if (shot.isNull()) {
        std::fprintf(stderr, "plat_screenshot: the screen gave no picture\n");
        return 1;
    }
    if (count) {
        const QImage image = shot.toImage().convertToFormat(QImage::Format_RGB32);
        const QRect area = QRect(int(x), int(y), int(w), int(h)).intersected(image.rect());
        long n = 0;
        for (int row = area.top(); row <= area.bottom(); ++row)
            for (int col = area.left(); col <= area.right(); ++col)
                n += (image.pixel(col, row) & 0xFFFFFFu) == static_cast<QRgb>(colour) ? 1 : 0;
        std::printf("%ld\n", n);
        return 0;
    }
    if (!shot.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "plat_screenshot: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
