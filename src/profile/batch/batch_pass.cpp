// Each edit reaches only the first section of its name that is still there
// when it runs, or adds a section at the end. Which section of the old
// contents that is follows from the edits alone: the edits of a name up to
// and including its first remove_section reach its first section, those up
// to the next remove_section its second, and so on. So the pass knows at
// each header line whether edits reach the section, and whether the batch
// removes it.
//
// A section that no edit reaches is copied as it stands, in blocks. A
// section that edits reach is held, together with the sections after it
// that the batch removes (what is left of them joins it), until the next
// section that stays: only then are its edits carried out, in batch order.
// Sections that end the profile are held to its end, where the edits that
// found no section of the old contents join them.
#include "profile/batch/batch_pass.h"

#include <memory>

#include "profile/batch/section_chain.h"
#include "profile/line_syntax.h"
#include "profile/merge/merge_names.h"
#include "profile/write/verbatim_copy.h"
#include "text/line_reader.h"
#include "text/line_writer.h"

namespace quillbox {
namespace {

// The edits of one section name, split after each remove_section: the n-th
// part reaches the n-th section of that name.
struct NameEdits {
  std::vector<std::vector<std::size_t>> parts;
  bool part_closed = true;  // the last part ended with a remove_section
  std::size_t headers_seen = 0;
};

FoldedMap<NameEdits> edits_by_name(const std::vector<BatchEdit>& edits) {
  FoldedMap<NameEdits> names;
  for (std::size_t i = 0; i < edits.size(); ++i) {
    NameEdits& name = names[std::string(edits[i].request.section)];
    if (name.part_closed) name.parts.emplace_back();
    name.parts.back().push_back(i);
    name.part_closed = edits[i].request.mode == WriteModeValue::delete_section;
  }
  return names;
}

class BatchPass {
 public:
  BatchPass(LineWriter& output, const std::vector<BatchEdit>& edits,
            std::vector<std::int16_t>& results)
      : output_(output),
        edits_(edits),
        results_(results),
        names_(edits_by_name(edits)),
        start_size_(output.size()) {
    start_chain();
  }

  // No section is held: lines go through as they are.
  bool copying() const { return copying_; }

  void take(std::string_view line) {
    if (classify_line(line) == LineClass::section_header) {
      take_header(line);
    } else if (copying_) {
      output_.write_line(line);
    } else {
      chain_->add_line(line);
    }
  }

  // The end of the old contents: the held sections end the profile, and the
  // edits that no section took go to them and to the sections they add.
  bool finish(bool missing) {
    for (auto& [name, edits] : names_) {
      for (std::size_t part = edits.headers_seen; part < edits.parts.size(); ++part) {
        chain_->add_edits(edits.parts[part]);
      }
    }
    bool whole_profile = output_.size() == start_size_;
    chain_->carry_out(true, missing, whole_profile);
    if (chain_->emptied()) output_.use_crlf(false);
    chain_->write_to(output_);
    return rewrote_ || chain_->rewrote();
  }

 private:
  void take_header(std::string_view header) {
    const std::vector<std::size_t>* part = nullptr;
    bool removed = false;
    auto found = names_.find(section_name_of(header));
    if (found != names_.end()) {
      NameEdits& name = found->second;
      std::size_t seen = name.headers_seen++;
      if (seen < name.parts.size()) {
        part = &name.parts[seen];
        removed = edits_[part->back()].request.mode == WriteModeValue::delete_section;
      }
    }
    if (!removed) end_chain();
    copying_ = part == nullptr;
    if (copying_) {
      output_.write_line(header);
      return;
    }
    chain_->add_section(header);
    chain_->add_edits(*part);
  }

  // The section that follows stays, so the held ones are complete.
  void end_chain() {
    if (chain_->holds_nothing()) return;
    chain_->carry_out(false, false, false);
    chain_->write_to(output_);
    rewrote_ = rewrote_ || chain_->rewrote();
    start_chain();
  }

  void start_chain() { chain_ = std::make_unique<SectionChain>(edits_, results_); }

  LineWriter& output_;
  const std::vector<BatchEdit>& edits_;
  std::vector<std::int16_t>& results_;
  FoldedMap<NameEdits> names_;
  std::unique_ptr<SectionChain> chain_;
  std::size_t start_size_;
  bool copying_ = true;
  bool rewrote_ = false;
};

}  // namespace

bool run_batch_pass(LineReader& input, LineWriter& output, const std::vector<BatchEdit>& edits,
                    std::vector<std::int16_t>& results, bool missing) {
  BatchPass pass(output, edits, results);
  std::string_view line;
  for (;;) {
    if (pass.copying()) copy_up_to_header(input, output);
    if (!input.next(line)) break;
    pass.take(line);
  }
  return pass.finish(missing);
}

}  // namespace quillbox
