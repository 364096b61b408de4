/*
 * Finds groups of tags that are the same on a site, prints them and, when asked, merges each group
 * into the tag it keeps. Deduplicate runs it in a fixed order: the client discovers the site,
 * carries a DuplicateLister to its end, and only then carries a TagMerger built from the lister's
 * groups. The groups go to `out` as text or JSON, while progress, notes and results go to `err`,
 * so `out` can be read by another program. The exit status comes from how each stage ended, and
 * also from merges left incomplete.
 */
#include "cli/duplicates.h"

#include <algorithm>

#include "cli/exit_status.h"
#include "cli/site_client.h"
#include "core/duplicate_tags.h"
#include "core/utf8.h"

namespace lumora::cli {
namespace {

void Say(Output& err, const std::string& line) { err.Write("lumora-tags: " + line + "\n"); }

std::string Posts(long long count) {
  return std::to_string(count) + (count == 1 ? " post" : " posts");
}

// "12 'کتاب' (5 posts)"
std::string TagText(const SiteTag& tag) {
  return std::to_string(tag.id) + " '" + Shown(EncodeUtf8(tag.name)) + "' (" + Posts(tag.count) +
         ")";
}

std::string TagJson(const SiteTag& tag) {
  std::string json = "{\"id\":" + std::to_string(tag.id) + ",\"name\":";
  AppendJsonString(json, tag.name);
  return json + ",\"count\":" + std::to_string(tag.count) + "}";
}

// One group a line: the tag kept, then those merged into it; or the JSON
// array of them all.
std::string GroupsText(const std::vector<TagGroup>& groups, bool json) {
  std::string text;
  for (const TagGroup& group : groups) {
    if (json) {
      // The text so far doubles as the first-group test: it is empty only before the first group,
      // which opens the array; later groups get a comma.
      text += text.empty() ? "[" : ",";
      text += "{\"keep\":" + TagJson(group.keep) + ",\"merge\":[";
      for (std::size_t i = 0; i < group.merge.size(); ++i) {
        text += (i > 0 ? "," : "") + TagJson(group.merge[i]);
      }
      text += "]}";
      continue;
    }
    text += "keep " + TagText(group.keep) + "; merge ";
    for (std::size_t i = 0; i < group.merge.size(); ++i) {
      text += (i > 0 ? ", " : "") + TagText(group.merge[i]);
    }
    text += "\n";
  }
  // With no groups the opening bracket was never written, so both are added here and the output is
  // still a valid array.
  if (json) text += text.empty() ? "[]\n" : "]\n";
  return text;
}

void SayEnd(Output& err, const SiteClient& client, TaggingEnd end, const std::string& message) {
  Say(err, end == TaggingEnd::UserRefused ? message + "; " + client.RefusedAdvice() : message);
}

}  // namespace

int Deduplicate(const PublishOptions& options, bool json, Http& http, Output& out, Output& err) {
  SiteClient client(http, options.site, options.address, options.user, options.password);
  if (const std::optional<std::string> refusal = client.Discover()) {
    Say(err, *refusal);
    return kExitSite;
  }
  DuplicateLister lister;
  client.Carry(lister, options.stopped);
  // Groups from a listing that broke off could miss tags, so nothing is printed or merged unless
  // it reached its end.
  if (lister.end() != TaggingEnd::Done) {
    SayEnd(err, client, lister.end(), lister.message());
    return StatusOf(lister.end());
  }
  std::vector<TagGroup> groups = lister.Groups();
  out.Write(GroupsText(groups, json));
  std::size_t merged = 0, tags = 0;
  for (const TagGroup& group : groups) {
    merged += group.merge.size();
    // The extra one is the kept tag: a group that keeps one tag and merges two adds 2 to `merged`
    // and 3 to `tags`.
    tags += group.merge.size() + 1;
  }
  Say(err, std::to_string(groups.size()) + " groups of the same tag, " + std::to_string(tags) +
               " tags in them; " + std::to_string(merged) + " to merge" +
               (lister.plugin()
                    ? " (listed by the site's Lumora plugin)"
                    : " (among the site's " + std::to_string(lister.tags().size()) + " tags)"));
  if (!options.merge || groups.empty()) return kExitOk;

  // The groups are moved away here, so they must be printed and counted before this line.
  TagMerger merger(std::move(groups), options.policy.dryRun);
  const bool progress = err.IsTerminal() && !options.policy.dryRun;
  std::size_t shown = 0;
  client.Carry(merger, options.stopped, [&] {
    // Redraws only when another post has been recorded. The carriage return lets the next count
    // overwrite this one on the same line.
    if (!progress || merger.posts().size() == shown) return;
    shown = merger.posts().size();
    err.Write("lumora-tags: post " + std::to_string(shown) + " of " +
              std::to_string(std::max(merger.postsToChange(), shown)) + "\r");
    err.Flush();
  });
  // Blanks out the last count, which ended without a newline, so that the next message does not
  // start on top of it.
  if (progress) err.Write(std::string(40, ' ') + "\r");
  for (const SiteSentence& note : merger.notes()) Say(err, note.English());
  int status = StatusOf(merger.end());
  if (merger.end() != TaggingEnd::Done) SayEnd(err, client, merger.end(), merger.message());
  if (options.policy.dryRun) {
    // A dry run that ended early returns that end's status before the summary, which would
    // otherwise claim a complete check.
    if (merger.end() != TaggingEnd::Done) return status;
    for (const KeptTag& tag : merger.tagsKept()) {
      Say(err, "tag " + TagText(tag.tag) +
                   " could not be proved empty after a merge: " + tag.why.English());
    }
    Say(err, merger.recorded() ? "dry run: nothing changed; the site's Lumora plugin checks "
                                 "each merged tag before it deletes it"
                               : "dry run: nothing changed");
    return merger.tagsKept().empty() ? kExitOk : kExitSite;
  }
  std::string failed;
  std::size_t changed = 0;
  for (const MergedPost& post : merger.posts()) {
    if (post.done) {
      ++changed;
      continue;
    }
    Say(err, "post " + std::to_string(post.post) + ": not changed (" + post.why.English() + ")");
    // Builds a list such as "12,40" for the last line, so the failed posts can be read in one
    // place.
    failed += (failed.empty() ? "" : ",") + std::to_string(post.post);
  }
  for (const KeptTag& tag : merger.tagsKept()) {
    Say(err, "tag " + TagText(tag.tag) + " kept: " + tag.why.English());
  }
  std::string last = std::to_string(changed) + " posts changed, " +
                     std::to_string(merger.tagsDeleted()) + " merged tags deleted";
  if (!failed.empty()) last += "; posts not changed: " + failed;
  if (!merger.tagsKept().empty()) {
    last += "; " + std::to_string(merger.tagsKept().size()) + " merged tags kept";
  }
  // A run can reach its end with some posts or tags left over; that must not exit as success.
  // Other ends keep the status they already have.
  if (merger.end() == TaggingEnd::Done && !merger.Whole()) status = kExitSite;
  if (merger.end() == TaggingEnd::Stopped) last += "; stopped: run again to finish";
  Say(err, last);
  if (merger.tagsDeleted() > 0) {
    Say(err, merger.recorded() ? "the merged tags' addresses redirect to the kept tags (the "
                                 "site's Lumora plugin keeps them)"
                               : "the site has no Lumora plugin: the merged tags' addresses "
                                 "no longer answer");
  }
  return status;
}

}  // namespace lumora::cli
