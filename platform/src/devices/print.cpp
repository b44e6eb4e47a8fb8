// Printer DCs: the program draws into a page image with the screen's rules;
// each finished page goes to a QPrinter (a real printer or a PDF file). The
// pages are made by the printing module, loaded at the first printer DC.
#include "plat/print.h"
#include "devices/printer_p.h"
#include "gdi/dc_target_p.h"
#include "plat/gdi.h"
#include "plat/profile.h"
#include <dlfcn.h>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace plat {

namespace {

using detail::PrinterPages;

std::map<HDC, std::weak_ptr<PrinterPages>>& printers()
{
    static std::map<HDC, std::weak_ptr<PrinterPages>> m;
    return m;
}

std::shared_ptr<PrinterPages> find_printer(HDC hdc)
{
    auto it = printers().find(hdc);
    if (it == printers().end())
        return nullptr;
    auto p = it->second.lock();
    if (!p || detail::TargetOf(hdc) != p.get()) {
        printers().erase(it);
        return nullptr;
    }
    return p;
}

// The printing module lies beside this library. It stays loaded for the
// process's life (the pages it made are deleted through its code). Null,
// said once on stderr, when it cannot be loaded: there is then no printer.
detail::OpenPrinterPages printing_module()
{
    static const detail::OpenPrinterPages open = [] {
        Dl_info self{};
        std::string path = detail::PRINT_MODULE;
        if (dladdr(reinterpret_cast<void*>(&printing_module), &self) != 0 && self.dli_fname != nullptr) {
            const std::string lib = self.dli_fname;
            const size_t slash = lib.rfind('/');
            if (slash != std::string::npos)
                path = lib.substr(0, slash + 1) + detail::PRINT_MODULE;
        }
        void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        void* entry = module != nullptr ? dlsym(module, detail::OPEN_PRINTER_PAGES) : nullptr;
        if (entry == nullptr) {
            const char* why = dlerror();
            std::fprintf(stderr, "platform: printing is not available: %s\n", why != nullptr ? why : path.c_str());
        }
        return reinterpret_cast<detail::OpenPrinterPages>(entry);
    }();
    return open;
}

} // namespace

HDC CreateDC(const char*, const char* device, const char* port, const void*)
{
    const detail::OpenPrinterPages open = printing_module();
    if (open == nullptr)
        return 0;
    std::shared_ptr<PrinterPages> target(open(device, port));
    if (!target)
        return 0;
    const HDC hdc = detail::CreateTargetDC(target);
    if (hdc)
        printers()[hdc] = target;
    return hdc;
}

HDC CreateDefaultPrinterDC()
{
    char buf[81] = {};
    GetProfileString("windows", "device", ",,,", buf, sizeof buf);
    std::string parts[3];
    int n = 0;
    for (const char* p = buf; *p && n < 3; ++p) {
        if (*p == ',')
            ++n;
        else if (n < 3)
            parts[n].push_back(*p);
    }
    if (parts[0].empty())
        return 0;
    return CreateDC(parts[1].c_str(), parts[0].c_str(), parts[2].c_str(), nullptr);
}

BOOL DeletePrinterDC(HDC hdc)
{
    if (!find_printer(hdc))
        return FALSE;
    printers().erase(hdc);
    return DeleteDC(hdc);
}

BOOL IsPrinterDC(HDC hdc) { return find_printer(hdc) ? TRUE : FALSE; }

int StartDoc(HDC hdc, const DOCINFO* info)
{
    auto p = find_printer(hdc);
    if (!p || !p->start(info ? info->lpszOutput : nullptr))
        return SP_ERROR;
    return 1;
}

int StartPage(HDC hdc)
{
    auto p = find_printer(hdc);
    if (!p || !p->doc_open())
        return SP_ERROR;
    p->clear();
    return 1;
}

int EndPage(HDC hdc)
{
    auto p = find_printer(hdc);
    return p && p->end_page() ? 1 : SP_ERROR;
}

int EndDoc(HDC hdc)
{
    auto p = find_printer(hdc);
    return p && p->end_doc() ? 1 : SP_ERROR;
}

int AbortDoc(HDC hdc)
{
    auto p = find_printer(hdc);
    if (!p || !p->doc_open())
        return SP_ERROR;
    p->abort();
    return 1;
}

int Escape(HDC hdc, int escape, int, const char* in, void*)
{
    switch (escape) {
    case STARTDOC: {
        DOCINFO di;
        di.lpszDocName = in;
        return StartDoc(hdc, &di);
    }
    case NEWFRAME: return EndPage(hdc);
    case ENDDOC: return EndDoc(hdc);
    case ABORTDOC: return AbortDoc(hdc);
    default: return 0;
    }
}

} // namespace plat
