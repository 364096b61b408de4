// Every destination of the pipeline, by name: the one place that links
// each destination's rules.
#include "core/hashtags.h"
#include "core/pipeline.h"
#include "core/wordpress.h"

namespace lumora {
namespace {

// The tags as WordPress stores them, each followed by ",".
class WordPressDestination final : public Profile {
 public:
  explicit WordPressDestination(std::span<const Tag> tags) : profile_(tags) {}
  // Must run before the loop, which reads the fates this call leaves in profile_.
  void Apply(std::u16string_view title, TagResult& result) override {
    profile_.Apply(title);
    for (std::size_t i = 0; i < profile_.size(); ++i) {
      // Shortened is tested first, so a tag that is both shortened and changed is reported as
      // Shortened.
      const TagFate fate = profile_.Shortened(i) ? TagFate::Shortened
                           : profile_.Changed(i) ? TagFate::Changed
                                                 : TagFate::Kept;
      result.tags.push_back({profile_.KeywordOf(i), profile_.TitleOf(i), fate});
    }
    result.counts.changed = profile_.changed();
    result.counts.shortened = profile_.shortened();
    result.counts.leftOut = profile_.leftOut();
  }
  // Writes from profile_ and ignores the result passed in, so Apply must have run on this same
  // object for the title being written.
  void WriteText(const TagResult&, std::size_t count, const TextWriter& write) const override {
    WriteWordPressText(profile_, count, write);
  }

 private:
  WordPressProfile profile_;
};

}  // namespace

// The unnamed text goes unused; it is there so the signature fits ProfileMaker.
std::unique_ptr<Profile> MakeWordPressProfile(std::span<const Tag> tags, std::u16string_view) {
  return std::make_unique<WordPressDestination>(tags);
}

ProfileMaker ProfileMakerOf(Destination destination) {
  switch (destination) {
    case Destination::WordPress:
      return MakeWordPressProfile;
    case Destination::Hashtags:
      return MakeHashtagsProfile;
    case Destination::YouTube:
      return MakeYouTubeProfile;
    case Destination::Plain:
      break;
  }
  // Plain arrives here through its break, as would a value outside the enumeration, so the caller
  // always gets a maker.
  return MakePlainProfile;
}

}  // namespace lumora
