/*
 * Implements the shared test helpers: a scratch folder named per process, a heap peak meter built
 * on the address sanitizer's malloc and free hooks (a stub elsewhere reports it unavailable),
 * paths that are no regular files, a working directory guard, a user port that records each
 * message, and whole-file byte reads and writes. The hooks are installed once, on the first
 * Available or Start call, and Start resets both counts, so Bytes measures from the latest Start.
 */
#include "support/TestSupport.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace xolvan::test {

TempDir::TempDir() {
  // The process id keeps names apart across test processes running at once and the counter within
  // one process, e.g. the third TempDir of process 4711 is xolvan-test-4711-2.
  static std::atomic<int> counter{0};
  path_ = std::filesystem::temp_directory_path() /
          ("xolvan-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  // Clears a folder of the same name left by an earlier run with the same process id, so each
  // TempDir starts empty.
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator interface; its header does not come with every compiler.
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, std::size_t),
                                              void (*)(const volatile void*));
std::size_t __sanitizer_get_allocated_size(const volatile void*);
}

namespace {

// The sanitizer's hooks are plain functions, so their counts live here.
struct HeapCounts {
  // Can drop below zero when memory allocated before Start is freed after it.
  std::atomic<std::int64_t> inUse{0};
  std::atomic<std::int64_t> peak{0};
};

HeapCounts& Counts() {
  static HeapCounts counts;
  return counts;
}

void OnMalloc(const volatile void*, std::size_t size) {
  // The atomic += returns the new total, so the peak is compared with what this allocation
  // produced, not with a later read.
  const std::int64_t now = Counts().inUse += static_cast<std::int64_t>(size);
  std::int64_t peak = Counts().peak.load();
  // On failure compare_exchange_weak reloads peak, so the loop ends once the stored peak is at
  // least now, even when other threads raise it meanwhile.
  while (now > peak && !Counts().peak.compare_exchange_weak(peak, now)) {
  }
}

void OnFree(const volatile void* p) {
  // The free hook gets no size, so the sanitizer is asked how large the block was.
  Counts().inUse -= static_cast<std::int64_t>(__sanitizer_get_allocated_size(p));
}

}  // namespace

bool HeapPeak::Available() {
  // The function-local static installs the hooks on the first call only; a nonzero result counts
  // as installed.
  static const bool installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
  return installed;
}

void HeapPeak::Start() {
  // Installs the hooks before the reset, so counting starts at once.
  Available();
  Counts().inUse = 0;
  Counts().peak = 0;
}

std::int64_t HeapPeak::Bytes() {
  return Counts().peak;
}
#else
bool HeapPeak::Available() {
  return false;
}
void HeapPeak::Start() {}
std::int64_t HeapPeak::Bytes() {
  return 0;
}
#endif

std::vector<std::string> MakeNonRegularFiles(const TempDir& dir, const std::string& stem) {
  const std::vector<std::string> paths = {dir.File("fifo-" + stem), dir.File("nul-" + stem),
                                          dir.File("map-" + stem)};
  // mkfifo reports failure through its return value, so it is turned into an exception here.
  if (::mkfifo(paths[0].c_str(), 0600) != 0) throw std::runtime_error("mkfifo " + paths[0]);
  std::filesystem::create_symlink("/dev/zero", paths[1]);
  std::filesystem::create_directory(paths[2]);
  return paths;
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
  // The question is recorded too, so a test can check what was asked and also steer the branch
  // through answer.
  shown.push_back({"question", title, text});
  return answer;
}

std::vector<std::uint8_t> ReadAllBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened gives an empty vector, as the failed stream yields no characters.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAllBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  // trunc drops whatever the file held before.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

}  // namespace xolvan::test
