#include "support/TestSupport.h"

#include <unistd.h>
#include <atomic>
#include <fstream>
#include <iterator>

namespace xolvan::test {

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  path_ = std::filesystem::temp_directory_path() /
          ("xolvan-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

ScopedCurrentDir::ScopedCurrentDir(const std::filesystem::path& dir)
    : previous_(std::filesystem::current_path()) {
  std::filesystem::current_path(dir);
}

ScopedCurrentDir::~ScopedCurrentDir() {
  std::filesystem::current_path(previous_);
}

void RecordingGebruiker::ShowError(const std::string& title, const std::string& text) {
  shown.push_back({"error", title, text});
}
void RecordingGebruiker::ShowWarning(const std::string& title, const std::string& text) {
  shown.push_back({"warning", title, text});
}
void RecordingGebruiker::ShowInfo(const std::string& title, const std::string& text) {
  shown.push_back({"info", title, text});
}
bool RecordingGebruiker::AskYesNo(const std::string& title, const std::string& text) {
  shown.push_back({"question", title, text});
  return answer;
}

std::vector<std::uint8_t> ReadAllBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAllBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

}  // namespace xolvan::test
