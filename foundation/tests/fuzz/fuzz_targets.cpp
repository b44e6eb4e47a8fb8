/*
 * Each reader entry writes the fuzz bytes to a fixed file name in one scratch folder per process,
 * then runs the reader inside guarded. guarded scripts an IDOK reply on a scripted host and turns
 * a fatal exit with code 1 into a false result. Any other exit code ends in std::abort, so the
 * fuzzer counts it as a crash. Inside the guarded call each entry drives the reader's other
 * functions over what was loaded. Where a writer or coder exists, the entry writes the data again
 * and reads it back. Any broken promise is turned into std::abort.
 */
#include "fuzz/fuzz_targets.h"
#include "foundation/coder.h"
#include "foundation/datafile.h"
#include "foundation/datavec.h"
#include "foundation/lang.h"
#include "foundation/randtables.h"
#include "plat/crt.h"
#include "plat/memory.h"
#include "plat/testing.h"
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

// One scratch folder for the process, removed when the process that made it ends.
struct ScratchFolder {
    std::string path;
    // Records the creating process, so a forked child that inherits this static never deletes the
    // parent's folder at its own exit.
    pid_t owner = ::getpid();
    ScratchFolder()
        : path(std::filesystem::temp_directory_path().string() + "/foundation-fuzz-" + std::to_string(::getpid()))
    {
        std::filesystem::create_directories(path);
    }
    ~ScratchFolder()
    {
        std::error_code ec;
        if (::getpid() == owner)
            std::filesystem::remove_all(path, ec);
    }
};

const std::string& folder()
{
    // Function-local static: the folder is made on first use and removed at normal process exit by
    // the destructor.
    static const ScratchFolder scratch;
    return scratch.path;
}

std::string put(const char* name, const uint8_t* data, size_t size)
{
    // Every call with the same name truncates and reuses the one file, so inputs never pile up
    // across fuzz runs.
    const std::string path = folder() + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs f; a fatal error (the scripted host's exit) is a fine answer to bad
// bytes, any other way out is not. Whether f ran to its end.
template <class F>
bool guarded(F f)
{
    // Only for the call: the process's own host is back afterwards.
    plat::ScriptedHost host;
    // Boxes the reader raises during f get this scripted reply instead of waiting for input.
    host.Answer(plat::IDOK, "");
    try {
        f();
    } catch (const plat::ExitRequest& e) {
        // Code 1 is the only exit accepted as a refusal; abort makes any other exit visible as a
        // crash.
        if (e.code != 1)
            std::abort();
        return false;
    }
    return true;
}

} // namespace

bool fuzz_datafile(const uint8_t* data, size_t size)
{
    const std::string path = put("data.dat", data, size);
    bool opened = false;
    const bool ran = guarded([&] {
        DataFile file;
        if (!file.Open(path.c_str()))
            return;
        opened = true;
        const int16_t sections = file.Index().Count();
        // Skips the last index entry and caps work at eight sections: with 5 sections i runs 0..3;
        // with 0 or 1 nothing runs.
        for (int16_t i = 0; i + 1 < sections && i < 8; ++i) {
            std::string text;
            if (find_section(file, file.Index().GetAt(i)->name, text, 0) != 1)
                continue;
            count_records(text);
            // A fatal error while walking records is caught here and ignored, so it does not mark
            // the whole file as refused.
            guarded([&] {
                std::string record;
                for (int16_t topic = 1; topic <= 2; ++topic)
                    for (int16_t r = 1; r <= 2; ++r) {
                        const int16_t items = get_record(topic, r, text, record);
                        // Visits items 1 up to the smaller of the record's item count and 4; a
                        // count of 0 or below visits none.
                        for (int16_t item = 1; item <= items && item <= 4; ++item) {
                            std::string out;
                            get_item(item, record, out);
                            get_item_int(item, record);
                            get_item_float(item, record);
                        }
                    }
            });
        }
    });
    // True only when the whole walk finished and Open succeeded.
    return ran && opened;
}

bool fuzz_randtables(const uint8_t* data, size_t size)
{
    const std::string path = put("tables.tbl", data, size);
    // A set refused leaves the one loaded before as it was.
    const int16_t count_before = rand_tables_count();
    const std::string first_before = count_before > 0 ? rand_table_at(0)->name : "";
    bool loaded = false;
    guarded([&] {
        if (load_random_tables(path.c_str()) != 1)
            return;
        loaded = true;
        // Static so the captureless lambda can use it; it keeps advancing across fuzz runs instead
        // of restarting at seed 1.
        static plat::Lcg generator(1);
        set_random_source([] { return generator.next(); });
        for (int16_t i = 0; i < rand_tables_count(); ++i)
            draw_rand_table(rand_table_at(i)->name);
    });
    if (!loaded && (rand_tables_count() != count_before ||
                    (count_before > 0 && first_before != rand_table_at(0)->name)))
        std::abort();
    return loaded;
}

bool fuzz_lang(const uint8_t* data, size_t size)
{
    // lang_load finds this file through the folder set next.
    put("vorn.lng", data, size);
    lang_set_folder(folder());
    bool loaded = false;
    guarded([&] {
        loaded = lang_load(0) == 1;
        lang_font("MS Sans Serif");
        for (const char* text : {"Open", "Error", "", "\xe9t\xe9", "Font"})
            lang_translate(text);
    });
    return loaded;
}

bool fuzz_coded(const uint8_t* data, size_t size)
{
    const std::string path = put("coded.txt", data, size);
    return guarded([&] {
        is_coded_file(path.c_str());
        const std::string before = slurp(path);
        // Coding with true and then with false must both succeed and give back the starting bytes.
        if (!code_file_quiet(path.c_str(), true) || !code_file_quiet(path.c_str(), false))
            std::abort();
        if (slurp(path) != before)
            std::abort();  // coding must give every byte back
    });
}

bool fuzz_bitmap(const uint8_t* data, size_t size)
{
    const std::string path = put("picture.bmp", data, size);
    bool loaded = false;
    guarded([&] {
        const plat::HGLOBAL dib = dib_load_file(path.c_str());
        if (dib == 0)
            return;
        loaded = true;
        void* p = plat::GlobalLock(dib);
        // A loaded picture with a zero or negative side breaks the loader's promise.
        if (dib_width(p) <= 0 || dib_height(p) <= 0)
            std::abort();
        plat::GlobalUnlock(dib);
        const std::string again = folder() + "/again.bmp";
        if (!dib_save_file(dib, again.c_str()))
            std::abort();
        const plat::HGLOBAL back = dib_load_file(again.c_str());
        if (back == 0)
            std::abort();  // what we write we must read
        dib_free(back);
        dib_free(dib);
    });
    return loaded;
}
