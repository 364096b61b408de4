// The built lumora-tags program itself: real arguments, pipes and exit status.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/version.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>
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

// The program with its streams as a test sets them up: standard input from
// a string (fed by a thread, so neither side waits on a full pipe) or a
// file, standard output to a pipe, a file such as /dev/full, or closed, and
// limits on memory and processor time.
struct Streams {
  std::string input;
  const char* inputFile = nullptr;   // instead of `input`
  const char* outputFile = nullptr;  // nullptr: a pipe read into `out`
  bool closeOutput = false;
  rlim_t memoryLimit = 0;  // bytes of address space; 0: none
  rlim_t cpuSeconds = 0;   // 0: none
};

struct Ended {
  int status = -1;  // exit status, or -1 when ended by a signal
  int signal = 0;
  std::string out, err;
};

Ended RunWith(std::vector<std::string> args, const Streams& streams) {
  int in[2], out[2], err[2];
  if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) return {};
  args.insert(args.begin(), LUMORA_TAGS_PROGRAM);
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  // A program that ends before reading all its input must not end the tests.
  signal(SIGPIPE, SIG_IGN);
  const pid_t child = fork();
  if (child == 0) {
    signal(SIGPIPE, SIG_DFL);
    if (streams.memoryLimit != 0) {
      const rlimit limit{streams.memoryLimit, streams.memoryLimit};
      setrlimit(RLIMIT_AS, &limit);
    }
    if (streams.cpuSeconds != 0) {
      const rlimit limit{streams.cpuSeconds, streams.cpuSeconds};
      setrlimit(RLIMIT_CPU, &limit);
    }
    if (streams.inputFile != nullptr) {
      dup2(open(streams.inputFile, O_RDONLY), 0);
    } else {
      dup2(in[0], 0);
    }
    if (streams.closeOutput) {
      close(1);
    } else if (streams.outputFile != nullptr) {
      dup2(open(streams.outputFile, O_WRONLY), 1);
    } else {
      dup2(out[1], 1);
    }
    dup2(err[1], 2);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  close(err[1]);
  std::thread feeder([&] {
    for (std::size_t sent = 0; sent < streams.input.size();) {
      const ssize_t wrote = write(in[1], streams.input.data() + sent, streams.input.size() - sent);
      if (wrote <= 0) break;
      sent += static_cast<std::size_t>(wrote);
    }
    close(in[1]);
  });
  Ended ended;
  pollfd fds[] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* into[] = {&ended.out, &ended.err};
  for (int open = 2; open > 0;) {
    if (poll(fds, 2, -1) < 0 && errno != EINTR) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[65536];
      const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        into[i]->append(buffer, static_cast<std::size_t>(got));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  feeder.join();
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFEXITED(status)) ended.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) ended.signal = WTERMSIG(status);
  return ended;
}

// Output that cannot be written is a failure, said on standard error: a full
// disk and a closed standard output, for results, help and the list alike.
TEST(ToolProcess, WriteFailuresAreReported) {
  const std::vector<std::string> commands[] = {
      {"-t", "x", "-c0"}, {"--help"}, {"--list"}, {"-b", "-c0"}, {"--version"}};
  for (const auto& command : commands) {
    Streams toFullDisk;
    toFullDisk.input = "a\n";
    toFullDisk.outputFile = "/dev/full";
    const Ended full = RunWith(command, toFullDisk);
    EXPECT_NE(full.status, 0) << command[0];
    EXPECT_NE(full.err.find("No space left on device"), std::string::npos) << full.err;
    Streams closedOutput;
    closedOutput.input = "a\n";
    closedOutput.closeOutput = true;
    const Ended closed = RunWith(command, closedOutput);
    EXPECT_NE(closed.status, 0) << command[0];
    EXPECT_NE(closed.err.find("cannot write"), std::string::npos) << closed.err;
  }
}

// A read error is never the end of input: a directory named as the batch
// file, or given as standard input.
TEST(ToolProcess, ReadErrorsAreReported) {
  char folder[] = "/tmp/lumora-batch-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const Ended named = RunWith({"-c0", std::string("--batch=") + folder}, {});
  EXPECT_EQ(named.status, 2);
  EXPECT_NE(named.err.find(std::string("cannot read '") + folder + "': Is a directory"),
            std::string::npos)
      << named.err;
  Streams fromFolder;
  fromFolder.inputFile = folder;
  const Ended standardInput = RunWith({"-c0", "-b"}, fromFolder);
  EXPECT_EQ(standardInput.status, 2);
  EXPECT_NE(standardInput.err.find("Is a directory"), std::string::npos) << standardInput.err;
  rmdir(folder);
}

// A long line is read in time that grows with its length: a line of 512 MB
// (not UTF-8 from its first byte, so only reading it costs) takes a second,
// where searching each new block from the line's start took minutes. The
// limit of processor time is far beyond what it needs.
TEST(ToolProcess, LongBatchLinesReadInLinearTime) {
  Streams longLine;
  longLine.input = "\xFF" + std::string(512 << 20, 'x') + "\n";
  longLine.cpuSeconds = 30;
  const Ended run = RunWith({"-b", "-c0"}, longLine);
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_NE(run.err.find("malformed UTF-8 in line 1"), std::string::npos) << run.err;
}

#if !defined(__SANITIZE_ADDRESS__)
// The text of one title is written as it is made: memory follows the title,
// not its tags (a 2 MB title with every row makes 780 MB of text).
TEST(ToolProcess, MemoryFollowsTheTitleNotItsText) {
  Streams title;
  title.input = std::string(2 << 20, 'x') + "\n";
  title.memoryLimit = rlim_t{512} << 20;
  const Ended run = RunWith({"-b", "--all"}, title);
  EXPECT_EQ(run.signal, 0) << run.err;
  EXPECT_EQ(run.status, 0) << run.err;
  // Each of the 372 tags holds the title once more than a one-letter title's.
  const Ended small = RunWith({"-t", "x", "--all"}, {});
  EXPECT_EQ(run.out.size(), small.out.size() + 372u * ((2u << 20) - 1u));
}

// Lists at the limits (100,000 keywords, 40,000 that cut hashtags alike)
// through every destination, --unique and --max-tags: in time and memory
// that follow the list. A quadratic return takes minutes or gigabytes and
// passes the limits.
TEST(ToolProcess, KeywordListsAtTheLimitsTakeLinearTimeAndMemory) {
  const auto file = [](const std::string& name, const auto& row, int rows) {
    const std::string path = ::testing::TempDir() + name;
    std::string text = "category,keyword\n";
    for (int i = 0; i < rows; ++i) text += row(i);
    FILE* out = std::fopen(path.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
    return path;
  };
  const std::string placed = file(
      "placed.csv", [](int i) { return "sport,{title} k" + std::to_string(i) + "\n"; }, 100'000);
  const std::string plain = file(
      "plain.csv", [](int i) { return "sport,k" + std::to_string(i) + "\n"; }, 100'000);
  const std::string alike = file(
      "alike.csv", [](int i) { return i % 2 ? "sport,a b\n" : "sport,a\n"; }, 40'000);
  Streams limits;
  limits.memoryLimit = rlim_t{1} << 30;
  limits.cpuSeconds = 20;
  for (const std::string& list : {placed, plain, alike}) {
    for (const char* option : {"--for=plain", "--for=wordpress", "--for=hashtags", "--for=youtube",
                               "--unique", "--max-tags=10"}) {
      const Ended run = RunWith({"--keywords=" + list, "--all", "-t", "x", option}, limits);
      EXPECT_EQ(run.signal, 0) << list << " " << option;
      EXPECT_EQ(run.status, 0) << list << " " << option << run.err.substr(0, 200);
    }
    std::remove(list.c_str());
  }
}

// An allocation that fails ends the run with a message, never an abort.
TEST(ToolProcess, RunningOutOfMemoryIsReported) {
  Streams title;
  title.input = std::string(64 << 20, 'x') + "\n";
  title.memoryLimit = rlim_t{192} << 20;
  const Ended run = RunWith({"-b", "--all"}, title);
  EXPECT_EQ(run.signal, 0) << run.err;
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.err.find("out of memory"), std::string::npos) << run.err;
}
#endif

// Results from a pipe reach the reader as each title is done, not at the end
// of input: the first title's tags arrive while the second is not yet sent.
TEST(ToolProcess, BatchResultsFromAPipeArriveAtOnce) {
  int in[2], out[2];
  ASSERT_EQ(pipe(in), 0);
  ASSERT_EQ(pipe(out), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  for (int fd : {in[0], in[1], out[0], out[1]}) posix_spawn_file_actions_addclose(&actions, fd);
  std::string program = LUMORA_TAGS_PROGRAM, batch = "-b", row = "-c9";
  char* argv[] = {program.data(), batch.data(), row.data(), nullptr};
  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, argv[0], &actions, nullptr, argv, nullptr), 0);
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  close(out[1]);
  ASSERT_EQ(write(in[1], "a\n", 2), 2);
  std::string first;
  pollfd ready{out[0], POLLIN, 0};
  while (first.find('\n') == std::string::npos && poll(&ready, 1, 20000) == 1) {
    char buffer[4096];
    const ssize_t got = read(out[0], buffer, sizeof buffer);
    if (got <= 0) break;
    first.append(buffer, static_cast<std::size_t>(got));
  }
  close(in[1]);
  close(out[0]);
  waitpid(child, nullptr, 0);
  EXPECT_NE(first.find("a,\n"), std::string::npos) << "nothing came before the end of input";
}

// Ctrl+C while a request is under way is heard before the next one; a
// second Ctrl+C ends the program at once, whatever it waits for.
TEST(ToolProcess, ASecondCtrlCEndsPublishingAtOnce) {
  // A site that takes the connection and never answers.
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 4), 0);
  socklen_t size = sizeof address;
  getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
  std::string program = LUMORA_TAGS_PROGRAM, user = "--user=admin", post = "--post=1", row = "-c9",
              site = "--wordpress=http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
  std::string password = "LUMORA_WP_PASSWORD=abcd efgh ijkl";
  char* argv[] = {program.data(), site.data(), user.data(), post.data(), row.data(), nullptr};
  char* envp[] = {password.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, argv[0], &actions, nullptr, argv, envp), 0);
  posix_spawn_file_actions_destroy(&actions);
  pollfd waiting{listener, POLLIN, 0};
  ASSERT_EQ(poll(&waiting, 1, 20000), 1) << "no request came";
  const int connection = accept(listener, nullptr, nullptr);
  int status = 0;
  kill(child, SIGINT);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(waitpid(child, &status, WNOHANG), 0) << "the first Ctrl+C ended the request";
  kill(child, SIGINT);
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 130);
  close(connection);
  close(listener);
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
