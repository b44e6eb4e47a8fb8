/*
 * Helpers for the foundation tests. BoxCapture keeps a scripted host alive for its own lifetime
 * and reports the boxes and beeps it recorded. ScratchDir gives each instance a fresh folder that
 * is removed again on destruction. The other helpers read and write whole files as raw bytes and
 * build paths to test data.
 */
#include "vorn_test_paths.h"
#include "support/support.h"
#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include "plat/testing.h"

struct BoxCapture::Impl {
    plat::ScriptedHost host;
};

BoxCapture::BoxCapture() : impl_(std::make_unique<Impl>())
{
    // The host is given IDOK as its answer, so code under test that shows a box gets that reply.
    impl_->host.Answer(plat::IDOK, "");
}

BoxCapture::~BoxCapture() = default;

std::vector<ShownBox> BoxCapture::boxes() const
{
    std::vector<ShownBox> out;
    for (const auto& b : impl_->host.boxes())
        out.push_back({b.caption, b.text});
    return out;
}

int BoxCapture::beeps() const
{
    return static_cast<int>(impl_->host.beeps().size());
}

ScratchDir::ScratchDir()
{
    static std::atomic<int> counter{0};
    // The process id and a counter shared by every instance make each name unique, e.g.
    // foundation-scratch-4321-0 and then -1, so neither parallel processes nor two folders in one
    // test collide.
    path_ = test_work_dir("scratch").string() + "/foundation-scratch-" + std::to_string(::getpid()) + "-" +
            std::to_string(counter++);
    // Clears anything left under the same name by an earlier process that had the same id.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

ScratchDir::~ScratchDir()
{
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
}

void write_file(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    // Copies the whole stream; a file that cannot be opened yields an empty string.
    s << in.rdbuf();
    return s.str();
}

std::string test_data(const std::string& name) { return std::string(VORN_TEST_DATA) + "/" + name; }
