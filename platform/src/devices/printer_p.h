// Private to the layer: a printer's pages, made by the printing module
// (libplatform_print.so, platform/print/), which alone links Qt's printing
// library. The layer loads that module at the first printer DC, so a program
// that never prints never maps it.
#pragma once
#include "gdi/dc_target_p.h"

namespace plat::detail {

// Pages drawn into as a DC target and handed to a printer (or a PDF file)
// one by one.
class PrinterPages : public DcTarget {
public:
    // Opens the document; output names a file to print into (a PDF device's
    // own file when null or empty).
    virtual bool start(const char* output) = 0;
    // The page white again.
    virtual void clear() = 0;
    // The drawn page goes to the printer and a white one follows.
    virtual bool end_page() = 0;
    virtual bool end_doc() = 0;
    // Ends the document unprinted; a PDF file begun is removed.
    virtual void abort() = 0;
    virtual bool doc_open() const = 0;
};

// The module's one entry: the pages of the printer named device ("PDF":
// the file named by port), or null when there is no such printer or no page.
using OpenPrinterPages = PrinterPages* (*)(const char* device, const char* port);
inline constexpr const char* OPEN_PRINTER_PAGES = "plat_open_printer_pages";
inline constexpr const char* PRINT_MODULE = "libplatform_print.so";

} // namespace plat::detail
