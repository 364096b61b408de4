/*
 * Tags a run's posts on one site and turns the results into lines of output and an exit status.
 * Publish finds the site first, then probes it where tags may have to be looked up, then lists
 * posts unless they were given, then tags them one by one. One SiteClient carries these exchanges
 * after discovery, and the caller's WordPressTagging is shared by the probe and the posts. Results
 * go to out; notes, failures, progress and totals go to err.
 */
#include "cli/publish.h"

#include <algorithm>
#include <initializer_list>

#include "cli/exit_status.h"
#include "cli/site_client.h"
#include "core/post_tagger.h"
#include "core/site_pages.h"
#include "core/utf8.h"

namespace lumora::cli {
namespace {

// One line of standard error, after the program's name.
void Say(Output& err, std::initializer_list<std::string_view> pieces) {
  // The pieces are views, so temporaries such as std::to_string results last just until the call
  // returns; they must be written here, not kept.
  err.Write("lumora-tags: ");
  for (const std::string_view piece : pieces) err.Write(piece);
  err.Write("\n");
}

// Whether nothing more can be done on this site.
bool Fatal(TaggingEnd end) {
  // CheckFailed and SiteFailed are left out, so after either the loop in Publish goes on to the
  // next post.
  return end == TaggingEnd::UserRefused || end == TaggingEnd::NotReached ||
         end == TaggingEnd::Stopped;
}

// Says a failure; a refused user is told what to do.
void SayFailure(Output& err, const SiteClient& client, TaggingEnd end, const std::string& message,
                std::string_view what = {}) {
  if (end == TaggingEnd::UserRefused) {
    Say(err, {what, message, "; ", client.RefusedAdvice()});
  } else {
    Say(err, {what, message});
  }
}

// One post tagged; its lines written. Gives how it ended.
TaggingEnd TagPost(SiteClient& client, WordPressTagging& tagging, long long post,
                   const PublishOptions& options, const std::optional<std::u16string>& title,
                   Output& out, Output& err) {
  const std::string what = "post " + std::to_string(post) + ": ";
  PostTagger tagger(tagging, post, title);
  client.Carry(tagger, options.stopped);
  const TaggingOutcome& outcome = tagger.Outcome();
  for (const std::string& note : outcome.notes) Say(err, {what, note});
  switch (outcome.end) {
    case TaggingEnd::Done:
      out.Write(what + outcome.message + "\n");
      break;
    case TaggingEnd::DryRun: {
      std::string names;
      // The comma follows the last name too: names a and b for post 7 give "post 7: a,b,".
      for (const std::u16string& name : outcome.names) names += EncodeUtf8(name) + ",";
      out.Write("post " + std::to_string(post) +
                (options.policy.replace ? " (replacing its tags): " : ": ") + names + "\n");
      break;
    }
    // Nothing is written here because Publish reports the stop itself, with the count of posts
    // before it.
    case TaggingEnd::Stopped:
      break;
    default:
      SayFailure(err, client, outcome.end, outcome.message, what);
  }
  return outcome.end;
}

}  // namespace

int StatusOf(TaggingEnd end) {
  switch (end) {
    case TaggingEnd::Done:
    case TaggingEnd::DryRun:
      return kExitOk;
    case TaggingEnd::CheckFailed:
      return kExitCheckFailed;
    case TaggingEnd::Stopped:
      return kExitStopped;
    case TaggingEnd::SiteFailed:
    case TaggingEnd::UserRefused:
    case TaggingEnd::NotReached:
      // These ends share the return below the switch, which also catches a value outside the
      // enumeration.
      break;
  }
  return kExitSite;
}

int Publish(const PublishOptions& options, const std::optional<std::u16string>& title,
            WordPressTagging& tagging, Http& http, Output& out, Output& err) {
  SiteClient client(http, options.site, options.address, options.user, options.password);
  std::vector<long long> posts = options.posts;
  if (const std::optional<std::string> refusal = client.Discover()) {
    Say(err, {*refusal});
    // A single post needs no list, as the refusal above already tells its fate; with no posts
    // given there is nothing to list.
    if (posts.size() > 1) {
      std::string list;
      for (long long post : posts) list += (list.empty() ? "" : ",") + std::to_string(post);
      Say(err, {std::to_string(posts.size()), " of ", std::to_string(posts.size()),
                " posts failed: ", list});
    }
    return kExitSite;
  }
  // Tags about to be made are looked for in other spellings first: a dry
  // run that makes none needs no lookup.
  if (!options.policy.dryRun || options.policy.existingOnly) {
    SiteProbe probe(tagging.facts());
    client.Carry(probe, options.stopped);
    if (probe.end() != TaggingEnd::Done) {
      SayFailure(err, client, probe.end(), probe.message());
      return StatusOf(probe.end());
    }
    if (!probe.note().empty()) Say(err, {probe.note()});
  }
  if (options.choice != PostChoice::Listed) {
    PageReader lister = PublishedPosts();
    client.Carry(lister, options.stopped);
    for (const std::string& note : lister.notes()) Say(err, {note});
    if (lister.end() != TaggingEnd::Done) {
      SayFailure(err, client, lister.end(), lister.message());
      return StatusOf(lister.end());
    }
    // Replaces whatever options.posts held. An empty result skips the loop and returns kExitOk.
    posts = PostsToTag(lister, options.choice == PostChoice::Untagged);
    Say(err, {std::to_string(posts.size()), options.choice == PostChoice::Untagged
                                                ? " published posts without a tag"
                                                : " published posts to tag"});
  }
  int status = kExitOk;
  std::vector<long long> failed;
  const bool progress = err.IsTerminal() && posts.size() > 1;
  const auto clearProgress = [&] {
    // Blanks the progress line, which ends in a carriage return and not a line feed. Its fixed
    // text takes 22 columns, so 40 spaces leave 18 for the digits of its two numbers.
    if (progress) err.Write(std::string(40, ' ') + "\r");
  };
  for (std::size_t n = 0; n < posts.size(); ++n) {
    if (progress) {
      err.Write("lumora-tags: post " + std::to_string(n + 1) + " of " +
                std::to_string(posts.size()) + "\r");
      err.Flush();
    }
    // Asked before a post is begun, so a stop between posts starts no further one.
    const TaggingEnd end = options.stopped()
                               ? TaggingEnd::Stopped
                               : TagPost(client, tagging, posts[n], options, title, out, err);
    // Keeps the highest status so far, so a later success can't hide an earlier failure; this
    // leans on the numeric order of the exit codes.
    status = std::max(status, StatusOf(end));
    if (end == TaggingEnd::Done || end == TaggingEnd::DryRun) continue;
    failed.push_back(posts[n]);
    if (!Fatal(end)) continue;
    // This post and every one after it are not done.
    clearProgress();
    if (end == TaggingEnd::Stopped) {
      // Set outright, not through max, because the total below tests for this value to choose its
      // wording.
      status = kExitStopped;
      Say(err, {"stopped; ", std::to_string(n), " of ", std::to_string(posts.size()),
                " posts done or failed, the rest untouched"});
    }
    // The current post is already in the list, hence the + 1. Stopped at n = 2 of 5 posts, this
    // adds the last two, making three with the current one, besides any that failed earlier. At
    // the last post the range is empty.
    failed.insert(failed.end(), posts.begin() + static_cast<std::ptrdiff_t>(n) + 1, posts.end());
    break;
  }
  clearProgress();
  if (!failed.empty() && posts.size() > 1) {
    std::string list;
    for (long long post : failed) list += (list.empty() ? "" : ",") + std::to_string(post);
    Say(err, {std::to_string(failed.size()), " of ", std::to_string(posts.size()),
              status == kExitStopped ? " posts not done: " : " posts failed: ", list});
  }
  return status;
}

}  // namespace lumora::cli
