// Runs a Windows program and ends with its exit code as Windows records it, for the Wine
// end-to-end tests. Wine ends a program's Unix process a second after the program has ended;
// a program with much to unload, such as the graphics drivers the clock draws with, may not
// have finished by then on a busy machine, and its shell then sees a SIGKILL instead of the
// code the program ended with. This program unloads little. The program it runs is stopped
// with it.
// CreateProcess takes no program path of 260 characters or more.
// Usage: exit-code.exe PROGRAM [ARGUMENT...]
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>
#include <type_traits>

namespace {

// The first word of a command line, and where the rest begins.
const wchar_t* SkipWord(const wchar_t* line, std::wstring* word = nullptr) {
  const wchar_t* start = line;
  if (*line == L'"') {
    start = ++line;
    while (*line != L'\0' && *line != L'"') ++line;
    if (word != nullptr) word->assign(start, line);
    if (*line == L'"') ++line;
  } else {
    while (*line != L'\0' && *line != L' ' && *line != L'\t') ++line;
    if (word != nullptr) word->assign(start, line);
  }
  while (*line == L' ' || *line == L'\t') ++line;
  return line;
}

struct CloseKernelHandle {
  void operator()(HANDLE handle) const noexcept { CloseHandle(handle); }
};
using Handle = std::unique_ptr<std::remove_pointer_t<HANDLE>, CloseKernelHandle>;

}  // namespace

int main() {
  std::wstring program;
  std::wstring command = SkipWord(GetCommandLineW());
  SkipWord(command.c_str(), &program);
  if (program.empty()) {
    std::fputs("usage: exit-code.exe PROGRAM [ARGUMENT...]\n", stderr);
    return 2;
  }
  // Closed when this program ends, however it ends, which ends the program it runs.
  const Handle job(CreateJobObjectW(nullptr, nullptr));
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (!job || !SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits,
                                       sizeof limits)) {
    std::fprintf(stderr, "exit-code.exe: cannot make a job: error %lu\n", GetLastError());
    return 2;
  }
  // The program writes where this one does.
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  for (const HANDLE stream : {startup.hStdInput, startup.hStdOutput, startup.hStdError})
    SetHandleInformation(stream, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr,
                      nullptr, &startup, &started)) {
    std::fprintf(stderr, "exit-code.exe: cannot start %ls: error %lu\n", program.c_str(),
                 GetLastError());
    return 2;
  }
  const Handle process(started.hProcess), thread(started.hThread);
  if (!AssignProcessToJobObject(job.get(), process.get())) {
    std::fprintf(stderr, "exit-code.exe: cannot hold the program: error %lu\n", GetLastError());
    TerminateProcess(process.get(), 2);
    return 2;
  }
  ResumeThread(thread.get());
  WaitForSingleObject(process.get(), INFINITE);
  DWORD code = 2;
  GetExitCodeProcess(process.get(), &code);
  return static_cast<int>(code);
}
