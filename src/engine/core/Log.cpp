/*
 * Sends each message to the tap, then either to the innermost active capture or to stderr. One
 * mutex guards the tap, the capture chain and the print level, and stays held while a message is
 * delivered.
 */
#include "engine/core/Log.h"

#include "engine/core/LogTap.h"

#include <cstdio>
#include <mutex>

namespace engine {
namespace {
std::mutex g_logMutex;
LogCapture* g_capture = nullptr;
LogLevel g_minimumPrinted = LogLevel::Info;
LogTap g_tap;

const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "[info] ";
    case LogLevel::Warning: return "[warning] ";
    case LogLevel::Error: return "[error] ";
  }
  return "";
}
}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
  std::lock_guard lock(g_logMutex);
  // Runs under the lock, so a tap must not log or call SetLogTap itself. It also sees messages
  // below the printed level.
  if (g_tap) g_tap(level, text);
  if (g_capture) {
    g_capture->entries_.push_back({level, std::string(text)});
    return;
  }
  if (level < g_minimumPrinted) return;
  std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
}

void SetLogTap(LogTap tap) {
  std::lock_guard lock(g_logMutex);
  g_tap = std::move(tap);
}

void Log::SetMinimumPrintedLevel(LogLevel level) {
  std::lock_guard lock(g_logMutex);
  g_minimumPrinted = level;
}

LogCapture::LogCapture() {
  std::lock_guard lock(g_logMutex);
  // Captures form a stack through outer_, so they must end in the reverse order of their creation.
  outer_ = g_capture;
  g_capture = this;
}

LogCapture::~LogCapture() {
  std::lock_guard lock(g_logMutex);
  g_capture = outer_;
}

size_t LogCapture::Count(std::string_view text) const {
  size_t n = 0;
  // An empty text matches every entry.
  for (const auto& e : entries_) n += e.text.find(text) != std::string::npos;
  return n;
}

size_t LogCapture::Count(LogLevel level, std::string_view text) const {
  size_t n = 0;
  for (const auto& e : entries_) n += e.level == level && e.text.find(text) != std::string::npos;
  return n;
}

}  // namespace engine
