// plat_bare_start: the least a Qt program does to put a window on the
// screen, the yardstick the window bench times the simulator's start
// against. It starts a QApplication, shows one top-level window with the
// window manager's frame, maximised as the simulator's frame opens (so both
// fill the same screen), and one dialog over it (a line of text and an OK
// button), and once both are on the screen whole prints
//   startup WALL_MS CPU_MS
// (the time since the moment given on its command line, on the steady clock,
// and its own processor time) and ends. It is spawned, and its moment of
// shown judged, as the simulator's start is: exposed, painted, nothing left
// to paint.
// Usage: plat_bare_start SPAWNED_AT_NS   (the spawner's steady clock)
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

// Counts the paints a widget gets, so "shown" means drawn, not only mapped.
class PaintSeen : public QObject {
public:
    using QObject::QObject;
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, e);
    }
};

bool shown(const QWidget& w, const PaintSeen& seen)
{
    const QWindow* h = w.windowHandle();
    return w.isVisible() && h != nullptr && h->isExposed() && seen.paints > 0 && !w.testAttribute(Qt::WA_PendingUpdate);
}

double cpu_ms()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: plat_bare_start SPAWNED_AT_NS\n");
        return 2;
    }
    const long long spawned = std::atoll(argv[1]);
    int qt_argc = 1;
    QApplication app(qt_argc, argv);

    QMainWindow frame;
    frame.setWindowTitle(QStringLiteral("Bare start"));
    frame.resize(800, 600);
    QDialog box(&frame);
    box.setWindowTitle(QStringLiteral("About"));
    auto* layout = new QVBoxLayout(&box);
    layout->addWidget(new QLabel(QStringLiteral("A window and a box over it."), &box));
    auto* ok = new QPushButton(QStringLiteral("OK"), &box);
    ok->setDefault(true);
    layout->addWidget(ok);

    PaintSeen frame_paints, box_paints;
    frame.installEventFilter(&frame_paints);
    box.installEventFilter(&box_paints);
    frame.showMaximized();
    box.show();

    // Looked at each time the loop has handled what came and is about to
    // wait, as the simulator's start looks between its waits for events.
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, [&] {
        if (!shown(frame, frame_paints) || !shown(box, box_paints))
            return;
        const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
        std::printf("startup %.3f %.3f\n", static_cast<double>(now - spawned) / 1e6, cpu_ms());
        std::fflush(stdout);
        std::_Exit(0);
    });
    QTimer::singleShot(20000, [] {
        std::printf("startup NOT SHOWN\n");
        std::fflush(stdout);
        std::_Exit(1);
    });
    return app.exec();
}
