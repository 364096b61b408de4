// libFuzzer target: random bytes as a keyword file. A file that is read
// holds no keyword or name the reader refuses, reads back the same from what
// is written of it, and gives tags through every destination; one that is
// not names a problem.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/keyword_file.h"
#include "core/pipeline.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

std::u16string Shown(const lumora::Catalogue& catalogue) {
  std::u16string shown;
  for (int index = 0; index < catalogue.size(); ++index) {
    shown.append(catalogue.row(index).display).append(u"\n");
    catalogue.ForEachKeyword(index, [&](std::u16string_view keyword) {
      Check(!keyword.empty() && keyword.find_first_of(u"\r\n") == std::u16string_view::npos);
      shown.append(keyword).append(u"\t");
    });
  }
  return shown;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const lumora::KeywordFileRead read = lumora::ReadKeywordFile(bytes);
  if (!read.list) {
    Check(static_cast<bool>(read.problem) && !ProblemText(read.problem).empty());
    return 0;
  }
  const lumora::Catalogue& catalogue = read.list->catalogue();
  Check(catalogue.size() > 0);
  const lumora::KeywordFileRead again = lumora::ReadKeywordFile(lumora::KeywordFileText(catalogue));
  Check(again.list && Shown(again.list->catalogue()) == Shown(catalogue));
  for (int destination = 0; destination < 4; ++destination) {
    lumora::TagRequest request;
    request.catalogue = &catalogue;
    for (int index = 0; index < catalogue.size(); ++index) request.rows.push_back(index);
    request.destination = static_cast<lumora::Destination>(destination);
    lumora::TagPipeline pipeline(request);
    const lumora::TagResult& result = pipeline.Run(u"title {title} \u06A9\u06CC\u06A9");
    Check(!result.failed && result.tags.size() <= result.counts.made);
    pipeline.Text();
  }
  return 0;
}
