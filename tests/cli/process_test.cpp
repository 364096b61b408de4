// The built lumora-tags program itself: real arguments, pipes and exit status.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/version.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

struct Process {
  int status = -1;
  std::string out;
};

#ifdef _WIN32

// Next to the tests' folder in the build tree.
std::wstring ToolPath() {
  wchar_t path[MAX_PATH];
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring tool(path);
  tool.resize(tool.rfind(L'\\'));
  return tool.substr(0, tool.rfind(L'\\')) + L"\\lumora-tags.exe";
}

Process RunProcess(const std::wstring& arguments) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE readOut, writeOut;
  CreatePipe(&readOut, &writeOut, &inherit, 0);
  SetHandleInformation(readOut, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = writeOut;
  startup.hStdError = writeOut;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  std::wstring command = L"\"" + ToolPath() + L"\" " + arguments;
  PROCESS_INFORMATION process{};
  Process result;
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return result;
  }
  CloseHandle(writeOut);
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(readOut, buffer, sizeof buffer, &got, nullptr) && got > 0) {
    result.out.append(buffer, got);
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  result.status = static_cast<int>(code);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  CloseHandle(readOut);
  return result;
}

// Persian arguments arrive as UTF-16 and leave as UTF-8 bytes on a pipe.
TEST(ToolProcess, TakesUnicodeArgumentsAndWritesUtf8) {
  const Process run = RunProcess(L"-t \u0628\u0627\u0632\u064A -c 9 -f lines");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("\xD8\xA8\xD8\xA7\xD8\xB2\xD9\x8A\n"), std::string::npos);
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 13);
}

TEST(ToolProcess, ExitStatusesReachTheCaller) {
  EXPECT_EQ(RunProcess(L"--version").out, "lumora-tags " LUMORA_VERSION "\n");
  EXPECT_EQ(RunProcess(L"-t t").status, 1);
  EXPECT_EQ(RunProcess(L"-t t -c 99").status, 2);
}

#else

Process RunProcess(std::vector<std::string> args, const std::string& input) {
  int toChild[2], fromChild[2];
  if (pipe(toChild) != 0 || pipe(fromChild) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
  posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
  posix_spawn_file_actions_adddup2(&actions, fromChild[1], 2);
  posix_spawn_file_actions_addclose(&actions, toChild[1]);
  posix_spawn_file_actions_addclose(&actions, fromChild[0]);
  args.insert(args.begin(), LUMORA_TAGS_PROGRAM);
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  Process result;
  const int spawned =
      posix_spawn(&child, LUMORA_TAGS_PROGRAM, &actions, nullptr, argv.data(), nullptr);
  posix_spawn_file_actions_destroy(&actions);
  close(toChild[0]);
  close(fromChild[1]);
  if (spawned == 0) {
    if (!input.empty() && write(toChild[1], input.data(), input.size()) < 0) return result;
  }
  close(toChild[1]);
  char buffer[4096];
  for (ssize_t got; (got = read(fromChild[0], buffer, sizeof buffer)) > 0;) {
    result.out.append(buffer, static_cast<std::size_t>(got));
  }
  close(fromChild[0]);
  int status = 0;
  if (spawned == 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) {
    result.status = WEXITSTATUS(status);
  }
  return result;
}

TEST(ToolProcess, ExitStatusesAndStreams) {
  EXPECT_EQ(RunProcess({"--version"}, "").out, "lumora-tags " LUMORA_VERSION "\n");
  EXPECT_EQ(RunProcess({"-t", "t", "-c", "3"}, "").status, 0);
  EXPECT_EQ(RunProcess({"-t", "t"}, "").status, 1);
  EXPECT_EQ(RunProcess({"-t", "\xFF", "-c", "3"}, "").status, 2);
  const Process batch = RunProcess({"-b", "-c", "9", "-f", "json"}, "a\nb\n");
  EXPECT_EQ(batch.status, 0);
  EXPECT_EQ(std::count(batch.out.begin(), batch.out.end(), '\n'), 2);
}

// Text from the command line is data: nothing in it is run or opened.
TEST(ToolProcess, ShellTextInATitleIsOnlyText) {
  const Process run = RunProcess({"-t", "$(touch /tmp/lumora-pwned); `id`", "-c", "9"}, "");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("$(touch /tmp/lumora-pwned); `id`,"), std::string::npos);
  EXPECT_NE(access("/tmp/lumora-pwned", F_OK), 0);
}

#endif

}  // namespace
