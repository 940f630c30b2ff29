#include "text/line_writer.h"

#include <cstring>

#include "platform/ansi_code_page.h"
#include "platform/platform.h"
#include "text/line_reader.h"

namespace quillbox {
namespace {

std::string_view byte_order_mark(TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::utf8:
      return "\xEF\xBB\xBF";
    case TextEncoding::utf16le:
      return "\xFF\xFE";
    case TextEncoding::utf16be:
      return "\xFE\xFF";
    case TextEncoding::ansi:
      break;
  }
  return {};
}

}  // namespace

LineWriter::LineWriter(int fd) : fd_(fd), crlf_(platform::lines_end_with_crlf()) {}

LineWriter::LineWriter(std::string& into) : LineWriter(-1) {
  into_ = &into;
}

LineWriter::~LineWriter() = default;

void LineWriter::begin_text(const TextForm& form) {
  crlf_ = form.crlf;
  if (form.encoding != TextEncoding::utf8) encoder_.emplace(form.encoding, form.code_page);
  // Bytes that are not UTF-8 would make the text read as ANSI next time,
  // and every line of it as other characters.
  if (form.encoding == TextEncoding::utf8 && !form.byte_order_mark &&
      platform::ansi_code_page() != 0) {
    utf8_check_.emplace();
  }
  if (form.byte_order_mark) write_stored(byte_order_mark(form.encoding));
}

void LineWriter::begin_copy(LineReader& source) {
  begin_text(source.form());
  source_ = &source;
}

void LineWriter::keep_forms_of(std::string_view old_line) {
  if (!encoder_) return;
  bool replacing = source_ != nullptr && source_->is_last_line(old_line);
  encoder_->keep_forms(replacing ? source_->second_forms_of_last_line() : SecondForms{});
}

void LineWriter::write_copied(std::string_view text, std::string_view stored) {
  if (!encoder_ || source_ == nullptr) {
    write(text);
    return;
  }
  write_stored(stored);
  encoder_->passed_by(text);
}

void LineWriter::write_stored_lines(std::string_view lines) {
  write_stored(lines);
  // Nothing that follows pairs with a line feed.
  if (encoder_) encoder_->passed_by("\n");
}

// A line or piece that the source gave goes as it stores it; any other
// text is encoded a slice at a time, so that the stored form of a long
// one never stands in memory whole.
void LineWriter::write_encoded(std::string_view bytes) {
  if (source_ != nullptr && !bytes.empty() && source_->is_last_line(bytes)) {
    write_stored(source_->stored_line());
    encoder_->passed_by(bytes);
    return;
  }
  do {
    std::string_view slice = bytes.substr(0, kBufferSize / 4);
    bytes.remove_prefix(slice.size());
    encoded_.clear();
    encoder_->encode(slice, encoded_);
    write_stored(encoded_);
  } while (!bytes.empty());
}

void LineWriter::write_stored_otherwise(std::string_view bytes) {
  size_ += bytes.size();
  if (into_) {
    into_->append(bytes);
    return;
  }
  if (fd_ < 0 || failed_ || bytes.empty()) return;
  if (buffer_.empty()) buffer_.resize(kBufferSize);
  // Big pieces go straight to the file rather than through the buffer.
  if (used_ + bytes.size() > buffer_.size() || bytes.size() >= buffer_.size() / 2) {
    if (!flush()) return;
    if (bytes.size() >= buffer_.size() / 2) {
      failed_ = !platform::write_all(fd_, bytes.data(), bytes.size());
      return;
    }
  }
  std::memcpy(buffer_.data() + used_, bytes.data(), bytes.size());
  used_ += bytes.size();
}

bool LineWriter::flush() {
  if (fd_ < 0 || failed_) return !failed_;
  if (used_ > 0 && !platform::write_all(fd_, buffer_.data(), used_)) failed_ = true;
  used_ = 0;
  return !failed_;
}

}  // namespace quillbox
