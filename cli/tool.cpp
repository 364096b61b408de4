#include "cli/tool.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <string_view>

#include "cli/duplicates.h"
#include "cli/http.h"
#include "cli/options.h"
#include "cli/publish.h"
#include "core/catalogue.h"
#include "core/keyword_file.h"
#include "core/pipeline.h"
#include "core/tag_list.h"
#include "core/utf8.h"
#include "core/version.h"

namespace lumora::cli {
namespace {

// UTF-8 on its way to a stream: written out whenever a block has gathered,
// so a title's text never has to be held whole.
class Writer {
 public:
  explicit Writer(Output& out) : out_(out) {}
  void Text(std::u16string_view text) {
    AppendUtf8(buffer_, text);
    Drain(kBlock);
  }
  void Json(std::u16string_view text) {
    AppendJsonString(buffer_, text);
    Drain(kBlock);
  }
  void Bytes(std::string_view bytes) {
    buffer_.append(bytes);
    Drain(kBlock);
  }
  // Writes what has gathered once it is `least` bytes or more.
  void Drain(std::size_t least = 0) {
    if (buffer_.empty() || buffer_.size() < least) return;
    out_.Write(buffer_);
    buffer_.clear();
  }

 private:
  static constexpr std::size_t kBlock = 1 << 16;
  Output& out_;
  std::string buffer_;
};

// The request the options make, less the title.
TagRequest RequestOf(const Options& options) {
  TagRequest request;
  request.catalogue = options.catalogue;
  request.separator = options.separator;
  request.rows.assign(options.rows.begin(), options.rows.end());
  request.persianLetters = options.letters == Letters::Persian;
  request.unique = options.unique;
  request.destination = options.target;
  request.maxTags = options.maxTags;
  request.maxChars = options.maxChars;
  return request;
}

// Runs titles through the tag pipeline and writes each result in the chosen
// format as it is made; what does not depend on the title is prepared once.
class AddCommand {
 public:
  explicit AddCommand(const Options& options)
      : options_(options), request_(RequestOf(options)), pipeline_(request_) {}

  TagPipeline& pipeline() { return pipeline_; }

  // Writes one title's result without a final line break, or its message to
  // `messages`. Returns false when a check failed.
  bool Run(const std::u16string& title, Writer& out, Writer& messages, std::string_view where) {
    const TagResult& result = pipeline_.Run(title);
    if (result.failed) {
      messages.Bytes(where);
      messages.Text(result.failed->message);
      messages.Bytes("\n");
      return false;
    }
    for (const std::string& sentence : CountsSentences(result.counts, request_)) {
      messages.Bytes(std::string(where) + "lumora-tags: " + sentence + "\n");
    }
    if (options_.format == Format::Text) {
      pipeline_.WriteText([&](std::u16string_view piece) { out.Text(piece); });
      return true;
    }
    const bool json = options_.format == Format::Json;
    if (json) out.Bytes("[");
    for (std::size_t i = 0; i < result.tags.size(); ++i) {
      if (json) {
        if (i) out.Bytes(",");
        tag_.clear();
        WriteName(result.tags[i], [&](std::u16string_view piece) { tag_.append(piece); });
        out.Json(tag_);
      } else {
        if (i) out.Bytes("\n");
        WriteName(result.tags[i], [&](std::u16string_view piece) { out.Text(piece); });
      }
    }
    if (json) out.Bytes("]");
    return true;
  }

 private:
  const Options& options_;
  const TagRequest request_;
  TagPipeline pipeline_;
  std::u16string tag_;
};

// One result per line of titles, read and written a line at a time so that
// memory stays flat however many titles come. From a pipe or terminal each
// result is handed on before the next title is read.
int RunBatch(const Options& options, Input& in, Output& out, Output& err) {
  const std::string shownName = "'" + Shown(options.batchFile) + "'";
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(
      options.batchFile.empty() ? nullptr : OpenForReading(options.batchFile, shownName),
      std::fclose);
  std::optional<FileInput> fileInput;
  if (file) fileInput.emplace(file.get(), shownName);
  Input& source = fileInput ? *fileInput : in;
  AddCommand command(options);
  Writer results(out), messages(err);
  int status = kExitOk;
  std::string line;
  for (std::size_t number = 1; source.ReadLine(line); ++number) {
    if (line.ends_with('\r')) line.pop_back();
    const std::string where = "line " + std::to_string(number);
    const std::optional<std::u16string> title = DecodeUtf8(line);
    if (!title) {
      // The lines before it have their results; the rest is not read.
      results.Drain();
      throw UsageError{"malformed UTF-8 in " + where};
    }
    if (HoldsLineBreak(*title)) {
      messages.Bytes(where + ": lumora-tags: " + kOneLine + "\n");
      status = kExitCheckFailed;
    } else if (!command.Run(*title, results, messages, where + ": ")) {
      status = kExitCheckFailed;
    }
    results.Bytes("\n");
    messages.Drain();
    if (!source.IsRegularFile()) {
      results.Drain();
      out.Flush();
    }
  }
  results.Drain();
  return status;
}

// Publishing: each post's title through the Add command's checks and the
// WordPress profile, then to the site.
int RunPublish(const Options& options, const HttpMaker& makeHttp, const StopWatch& watchStop,
               Output& out, Output& err) {
  std::unique_ptr<Http> http;
  try {
    http = makeHttp();
  } catch (const HttpFailure& failure) {
    err.Write("lumora-tags: HTTP could not start (" + Shown(failure.detail) + ")\n");
    return kExitSite;
  }
  PublishOptions publishing = options.publishing;
  publishing.stopped = watchStop();
  if (publishing.duplicates) {
    return Deduplicate(publishing, options.format == Format::Json, *http, out, err);
  }
  WordPressTagging tagging(RequestOf(options), options.publishing.policy);
  const std::optional<std::u16string> title =
      options.titleGiven ? std::optional(options.title) : std::nullopt;
  return Publish(publishing, title, tagging, *http, out, err);
}

void List(const Options& options, Output& out) {
  const Catalogue& catalogue = *options.catalogue;
  if (options.format == Format::Csv) {
    out.Write(KeywordFileText(catalogue));
    return;
  }
  std::string list;
  for (int index = 0; index < catalogue.size(); ++index) {
    std::size_t tags = 0;
    catalogue.ForEachKeyword(index, [&](std::u16string_view) { ++tags; });
    list += std::to_string(index) + '\t' + std::to_string(tags) + '\t' +
            std::string(catalogue.row(index).english) + '\t';
    AppendUtf8(list, catalogue.row(index).display);
    list += '\n';
  }
  out.Write(list);
}

int Act(Options options, const HttpMaker& makeHttp, const StopWatch& watchStop, Input& in,
        Output& out, Output& err) {
  if (options.action == Action::List || options.action == Action::Generate) {
    ChooseCatalogue(options, err);
  }
  switch (options.action) {
    case Action::Help:
      out.Write(kUsage);
      return kExitOk;
    case Action::Version:
      out.Write("lumora-tags " LUMORA_VERSION "\n");
      return kExitOk;
    case Action::Values:
      if (WordsOf(options.valuesOf).empty()) {
        throw UsageError{"--values takes format, letters, for or post, not '" +
                         Shown(options.valuesOf) + "'"};
      }
      out.Write(WordsOf(options.valuesOf));
      return kExitOk;
    case Action::List:
      List(options, out);
      return kExitOk;
    case Action::Generate:
      break;
  }
  if (options.batch) return RunBatch(options, in, out, err);
  if (options.publish) return RunPublish(options, makeHttp, watchStop, out, err);
  Writer result(out), messages(err);
  const bool done = AddCommand(options).Run(options.title, result, messages, "");
  if (done) result.Bytes("\n");
  result.Drain();
  messages.Drain();
  return done ? kExitOk : kExitCheckFailed;
}

}  // namespace

int RunTool(const std::vector<std::string>& args, Input& in, Output& out, Output& err,
            const HttpMaker& makeHttp, const StopWatch& watchStop) {
  // A message of the tool's own, written as well as standard error allows.
  const auto say = [&](const std::string& message) {
    try {
      err.Write("lumora-tags: " + message + "\n");
      err.Flush();
    } catch (const StreamError&) {
    }
  };
  try {
    const int status = Act(Parse(args), makeHttp, watchStop, in, out, err);
    out.Flush();
    err.Flush();
    return status;
  } catch (const UsageError& error) {
    say(error.message + "\nTry 'lumora-tags --help' for more.");
    return kExitUsage;
  } catch (const ReadError& error) {
    say(error.message);
    return kExitUsage;
  } catch (const StreamError& error) {
    say(error.message);
    return kExitFailed;
  } catch (const std::bad_alloc&) {
    say("out of memory");
    return kExitFailed;
  }
}

}  // namespace lumora::cli
