#include "cli/change_run.h"

#include <algorithm>
#include <optional>
#include <string>

#include "cli/command_status.h"
#include "cli/file_bytes.h"
#include "cli/json_writer.h"
#include "cli/unified_diff.h"

namespace quillbox::cli {
namespace {

namespace status = command_status;

// What the edits did, or would do.
struct Change {
  std::string before;
  std::string after;
  Applied applied;
};

// A refusal of texts that no file could hold is wrong use; any other
// refusal (permissions, a file that is not a regular one) is a file that
// cannot be written.
std::int16_t report_refusal(const Failure& failure, const Edits& edits) {
  const Result<Edited> on_nothing = edit_text("", edits);
  const bool texts_refused = !on_nothing && on_nothing.error() == Error::refused;
  return status::report(texts_refused ? status::wrong_use : status::cannot_write,
                        failure.message());
}

std::int16_t report_apply_failure(const Failure& failure, const Edits& edits,
                                  const ChangeRun& run) {
  if (failure.kind() == Error::missing && !run.no_create) {
    return status::report(status::cannot_write, failure.message());
  }
  if (failure.kind() == Error::refused) return report_refusal(failure, edits);
  return status::report_failure(failure);
}

std::string report_json(const Change& change, const ChangeRun& run, std::string_view diff) {
  const std::vector<bool>& changed = change.applied.changed;
  const bool any = std::find(changed.begin(), changed.end(), true) != changed.end();
  std::string text = "{\"changed\": ";
  text.append(json_bool(any)).append(", \"written\": ").append(json_bool(change.applied.written));
  if (run.dry_run) text.append(", \"dry_run\": true");
  text.append(", \"edits\": [");
  for (std::size_t i = 0; i < changed.size(); ++i) {
    if (i > 0) text.append(", ");
    text.append("{\"changed\": ").append(json_bool(changed[i]));
    text.append(", \"found\": ").append(json_bool(change.applied.results[i] != 0)).append("}");
  }
  text.append("]");
  if (run.diff) {
    text.append(", \"diff\": ");
    append_json_string(text, diff);
  }
  return text + "}\n";
}

std::int16_t status_of(const Applied& applied, const ChangeRun& run) {
  for (std::size_t i = 0; i < run.must_find.size() && i < applied.results.size(); ++i) {
    if (run.must_find[i] && applied.results[i] == 0) return status::not_found;
  }
  return status::done;
}

// The steps of a change. Each fills in its part of `change`, or gives the
// status that ends the command.

// The file's bytes before the change, for the dry run and the diff.
std::optional<std::int16_t> read_before(const FileName& file, const ChangeRun& run,
                                        Change& change) {
  Result<std::string> bytes = read_file_bytes(file);
  if (bytes) {
    change.before = std::move(*bytes);
    return std::nullopt;
  }
  if (bytes.error() != Error::missing) return status::report_failure(bytes.failure());
  if (run.no_create) return status::not_found;
  return std::nullopt;
}

// The edits tried on the bytes, the file left alone.
std::optional<std::int16_t> try_edits(const Edits& edits, Change& change) {
  Result<Edited> edited = edit_text(change.before, edits);
  if (!edited) {
    const bool refused = edited.error() == Error::refused;
    return status::report(refused ? status::wrong_use : status::cannot_write, edited.message());
  }
  change.after = std::move(edited->text);
  change.applied = std::move(edited->applied);
  change.applied.written = false;
  return std::nullopt;
}

// The edits applied to the file; the diff shows the file as the
// replacement left it.
std::optional<std::int16_t> make_edits(const FileName& file, const Edits& edits,
                                       const ChangeRun& run, Change& change) {
  Result<Applied> applied =
      apply(file, edits, ApplyOptions{.create = !run.no_create, .lock_timeout = run.lock_timeout});
  if (!applied) return report_apply_failure(applied.failure(), edits, run);
  change.applied = std::move(*applied);
  if (run.diff) {
    change.after =
        change.applied.written ? read_file_bytes(file).value_or(change.before) : change.before;
  }
  return std::nullopt;
}

}  // namespace

std::int16_t run_change(std::string_view file, const Edits& edits, const ChangeRun& run) {
  const FileName name = FileName::from_utf8(file);
  Change change;
  std::optional<std::int16_t> stopped;
  if (run.dry_run || run.diff) stopped = read_before(name, run, change);
  if (!stopped)
    stopped = run.dry_run ? try_edits(edits, change) : make_edits(name, edits, run, change);
  if (stopped) return *stopped;
  const std::string diff = run.diff ? unified_diff(change.before, change.after, file) : "";
  const std::int16_t printed =
      status::print(run.json_report ? report_json(change, run, diff) : diff);
  return printed != status::done ? printed : status_of(change.applied, run);
}

}  // namespace quillbox::cli
