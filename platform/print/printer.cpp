// libplatform_print.so: the layer's printer pages over Qt's printing
// library. The layer loads it at the first printer DC (devices/print.cpp), so
// the programs' start does not map the printing library and its
// dependencies.
#include "devices/printer_p.h"
#include "plat/path.h"
#include "text_qt_p.h"
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <memory>
#include <string>
#include <strings.h>

namespace plat {

namespace {

// One resolution serves three things: the page image's size, the LOGPIXELS answers and the
// QPrinter's own resolution. These must agree, or what is drawn in pixels lands at the wrong
// physical size.
constexpr int kDpi = 300;

// Drawing goes into an in-memory white page image, and end_page scales that image onto the
// printer's page. The QPainter exists only between start and end_doc or abort.
class PrinterTarget final : public detail::PrinterPages {
public:
    explicit PrinterTarget(std::unique_ptr<QPrinter> p, bool pdf, std::string file)
        : printer(std::move(p)), pdf_(pdf), file_(std::move(file))
    {
        // Pixels from millimetres, rounded: A4 is 2480 x 3508 at 300 dpi.
        const QRectF mm = printer->pageLayout().fullRect(QPageLayout::Millimeter);
        page = QImage(qRound(mm.width() / 25.4 * kDpi), qRound(mm.height() / 25.4 * kDpi), QImage::Format_RGB32);
        page.fill(0xFFFFFFFFu);
    }
    // An open document is ended on destruction, and a PDF that was never finished with end_doc is
    // deleted.
    ~PrinterTarget() override { abort(); }
    bool doc_open() const override { return docOpen; }
    QImage* image() override { return &page; }
    void touched(const QRect&) override { drawn = true; }
    int deviceCaps(int index) const override
    {
        switch (index) {
        case HORZRES: return page.width();
        case VERTRES: return page.height();
        case LOGPIXELSX:
        case LOGPIXELSY: return kDpi;
        // The size in millimetres is computed in integers as pixels times 25.4 over the dpi: 2480
        // px gives 2480*254/3000, which truncates to 209.
        case HORZSIZE: return static_cast<int>(page.width() * 254 / (kDpi * 10));
        case VERTSIZE: return static_cast<int>(page.height() * 254 / (kDpi * 10));
        case TECHNOLOGY: return DT_RASPRINTER;
        default: return 0;
        }
    }

    // This fails while a document is already open. For PDF, a non-empty output name replaces the
    // file chosen when the target was opened, so abort later removes the new file. If begin fails,
    // the painter is dropped and docOpen stays false.
    bool start(const char* output) override
    {
        if (docOpen)
            return false;
        if (pdf_ && output && *output) {
            file_ = output;
            printer->setOutputFileName(QString::fromStdString(ResolvePath(output)));
        }
        painter = std::make_unique<QPainter>();
        if (!painter->begin(printer.get())) {
            painter.reset();
            return false;
        }
        docOpen = true;
        pages = 0;
        clear();
        return true;
    }
    bool end_page() override
    {
        if (!docOpen)
            return false;
        // newPage is called only before the second and later pages, because QPainter::begin
        // already opened the first one.
        if (pages > 0 && !printer->newPage())
            return false;
        // The image is stretched over the printer's whole page in device pixels. setFullPage(true)
        // at open makes that page the full sheet rather than the printable area.
        const QRect target(0, 0, printer->width(), printer->height());
        painter->drawImage(target, page);
        ++pages;
        // Every page starts white and undrawn.
        clear();
        return true;
    }
    bool end_doc() override
    {
        if (!docOpen)
            return false;
        // The document counts as closed even if painter->end fails, so a later abort will not
        // delete a finished file.
        docOpen = false;
        return painter->end();
    }
    void abort() override
    {
        if (!docOpen)
            return;
        // With no document open this does nothing, so the destructor that runs after a successful
        // end_doc keeps the file.
        docOpen = false;
        painter->end();
        if (pdf_ && !file_.empty())
            QFile::remove(QString::fromStdString(ResolvePath(file_.c_str())));
    }
    void clear() override
    {
        page.fill(0xFFFFFFFFu);
        drawn = false;
    }

    QImage page;
    std::unique_ptr<QPrinter> printer;
    std::unique_ptr<QPainter> painter;
    bool docOpen = false;
    bool drawn = false;
    int pages = 0;

private:
    bool pdf_;
    std::string file_;
};

} // namespace

} // namespace plat

// The "PDF" device (any case) writes to the file named by port and needs a non-empty port. Any
// other name picks that system printer, and an empty or null name picks the default printer. The
// function returns null when no such printer exists or the page image is null. The caller receives
// ownership of the returned object.
extern "C" __attribute__((visibility("default"))) plat::detail::PrinterPages*
plat_open_printer_pages(const char* device, const char* port)
{
    using namespace plat;
    std::unique_ptr<QPrinter> printer;
    bool pdf = false;
    std::string file;
    if (device && strcasecmp(device, "PDF") == 0) {
        if (!port || !*port)
            return nullptr;
        pdf = true;
        file = port;
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QString::fromStdString(ResolvePath(port)));
    } else {
        const QPrinterInfo info = (device && *device) ? QPrinterInfo::printerInfo(qstr_from_ansi(device))
                                                      : QPrinterInfo::defaultPrinter();
        if (info.isNull())
            return nullptr;
        printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    }
    printer->setFullPage(true);
    // Only PDF output is forced to A4. A real printer keeps its own page size, and the page image
    // follows it.
    if (pdf)
        printer->setPageSize(QPageSize(QPageSize::A4));
    printer->setResolution(kDpi);
    auto target = std::make_unique<PrinterTarget>(std::move(printer), pdf, file);
    // A null image means the page could not be allocated at the computed size.
    if (target->page.isNull())
        return nullptr;
    return target.release();
}
