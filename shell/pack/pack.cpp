// Packing a page build into Brotli bodies and writing the C++ asset table.
#include "pack/pack.hpp"

#include <brotli/encode.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <system_error>
#include <utility>

#include "core/content_type.hpp"

namespace ambrin {
namespace {

namespace fs = std::filesystem;

// Text types, SVG and JSON get the text hint, font/ types the font hint, and anything else the
// generic one.
BrotliEncoderMode mode_for(std::string_view content_type) {
  if (content_type.starts_with("text/") || content_type == "image/svg+xml" || content_type == "application/json") {
    return BROTLI_MODE_TEXT;
  }
  if (content_type.starts_with("font/")) return BROTLI_MODE_FONT;
  return BROTLI_MODE_GENERIC;
}

// At the qualities that split a body into blocks by their cost (10 and 11),
// the encoder's own block size and its smallest are both tried and the
// smaller result kept: which packs better varies from file to file, by
// several hundred bytes on a long text of short lines such as the town
// catalogue, and a change of a few bytes can turn the choice over.
constexpr int block_splitting_quality = 10;
// 0 leaves the block size to the encoder, and the second value is the smallest allowed. On a tie
// the encoder's own size is kept, because a later result replaces it only when strictly smaller.
constexpr std::array block_sizes{0, BROTLI_MIN_INPUT_BLOCK_BITS};

using Encoder = std::unique_ptr<BrotliEncoderState, decltype(&BrotliEncoderDestroyInstance)>;

// One Brotli stream of `body`, or nothing when the encoder fails.
std::optional<std::vector<std::uint8_t>> encode(std::string_view body, int quality, BrotliEncoderMode mode,
                                                int block_size) {
  const Encoder encoder{BrotliEncoderCreateInstance(nullptr, nullptr, nullptr), &BrotliEncoderDestroyInstance};
  if (!encoder) return std::nullopt;
  // The size hint is capped at 2^30 so that the cast to 32 bits cannot wrap on a large body.
  const std::array<std::pair<BrotliEncoderParameter, std::uint32_t>, 5> parameters{{
      {BROTLI_PARAM_QUALITY, static_cast<std::uint32_t>(quality)},
      {BROTLI_PARAM_LGWIN, BROTLI_MAX_WINDOW_BITS},
      {BROTLI_PARAM_MODE, mode},
      {BROTLI_PARAM_LGBLOCK, static_cast<std::uint32_t>(block_size)},
      {BROTLI_PARAM_SIZE_HINT, static_cast<std::uint32_t>(std::min<std::size_t>(body.size(), 1u << 30))},
  }};
  for (const auto& [parameter, value] : parameters) {
    if (!BrotliEncoderSetParameter(encoder.get(), parameter, value)) return std::nullopt;
  }
  // The buffer is sized to the worst case, so a single FINISH call can write the whole stream.
  std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(body.size()));
  std::size_t available_in = body.size();
  const auto* next_in = reinterpret_cast<const std::uint8_t*>(body.data());
  std::size_t available_out = out.size();
  std::uint8_t* next_out = out.data();
  // Both checks are needed: a true return alone does not show that the whole stream was written.
  const bool done = BrotliEncoderCompressStream(encoder.get(), BROTLI_OPERATION_FINISH, &available_in, &next_in,
                                                &available_out, &next_out, nullptr) == BROTLI_TRUE &&
                    BrotliEncoderIsFinished(encoder.get()) == BROTLI_TRUE;
  if (!done) return std::nullopt;
  out.resize(out.size() - available_out);
  return out;
}

Result<std::string> read_file(const fs::path& file) {
  std::ifstream in{file, std::ios::binary};
  if (!in) return Error{"pack: cannot open " + file.string()};
  // The file is read in binary, byte for byte. Only bad() marks a read error; the flags that
  // reaching the end of the file sets do not.
  std::string body{std::istreambuf_iterator<char>{in}, std::istreambuf_iterator<char>{}};
  if (in.bad()) return Error{"pack: cannot read " + file.string()};
  return body;
}

// Keeps a string literal plain where that is safe and uses octal escapes
// (never longer than three digits, unlike \x) for everything else.
std::string literal(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // For example, a space (32) becomes \040 and byte 255 becomes \377. With exactly three digits,
    // a plain digit that follows can never be read as part of the escape.
    const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
                       byte == '/' || byte == '.' || byte == '-' || byte == '_' || byte == '+';
    if (plain) {
      out += c;
    } else {
      const char digits[] = {'\\', static_cast<char>('0' + (byte >> 6)), static_cast<char>('0' + ((byte >> 3) & 7)),
                             static_cast<char>('0' + (byte & 7))};
      out.append(digits, sizeof digits);
    }
  }
  return out + "\"";
}

}  // namespace

Result<PackedFile> pack_file(std::string path, std::string_view body, int quality) {
  // Table paths are rooted at "/", and the content type is derived from the path alone, not from
  // the body.
  if (!path.starts_with('/')) return Error{"pack: path does not start with /: " + path};
  std::string content_type{content_type_for(path)};
  if (BrotliEncoderMaxCompressedSize(body.size()) == 0) return Error{"pack: " + path + " is too large"};
  const BrotliEncoderMode mode = mode_for(content_type);
  std::optional<std::vector<std::uint8_t>> best;
  // Below quality 10 the loop breaks after the encoder's own block size. At 10 and 11 both sizes
  // are tried and the smaller result kept, and a failure on either try fails the file.
  for (const int block_size : block_sizes) {
    auto encoded = encode(body, quality, mode, block_size);
    if (!encoded) return Error{"pack: brotli could not encode " + path};
    if (!best || encoded->size() < best->size()) best = std::move(encoded);
    if (quality < block_splitting_quality) break;
  }
  // `best` is set here because the first pass either returns an error or fills it. `size` records
  // the uncompressed length.
  return PackedFile{std::move(path), std::move(content_type), std::move(*best), body.size()};
}

Result<std::vector<PackedFile>> pack_directory(const fs::path& directory, int quality) {
  std::error_code error;
  if (!fs::is_directory(directory, error)) return Error{"pack: not a directory: " + directory.string()};

  std::vector<fs::path> found;
  // Errors from creating, advancing or querying the walk all land in `error`, which ends the loop
  // and is reported after it.
  fs::recursive_directory_iterator walk{directory, fs::directory_options::none, error};
  for (; !error && walk != fs::recursive_directory_iterator{}; walk.increment(error)) {
    // Symlinks are skipped whether they point at files or at directories, and linked directories
    // are never entered.
    if (walk->is_symlink(error)) {
      if (walk->is_directory(error)) walk.disable_recursion_pending();
      continue;
    }
    if (walk->is_regular_file(error)) found.push_back(walk->path());
  }
  if (error) return Error{"pack: cannot list " + directory.string() + ": " + error.message()};

  std::vector<PackedFile> files;
  for (const fs::path& file : found) {
    auto body = read_file(file);
    if (!body) return body.error();
    std::string path{"/"};
    // For example, directory/css/a.css becomes /css/a.css, with forward slashes on every platform.
    path += file.lexically_relative(directory).generic_string();
    auto packed = pack_file(std::move(path), body.value(), quality);
    if (!packed) return packed.error();
    files.push_back(std::move(packed).value());
  }
  // Sorting by path makes the table independent of the order in which the file system lists
  // entries.
  std::sort(files.begin(), files.end(), [](const PackedFile& a, const PackedFile& b) { return a.path < b.path; });
  return files;
}

std::string table_source(std::span<const PackedFile> files) {
  std::ostringstream out;
  out << "// Made by ambrin-pack from the page build; rebuilt whenever the page changes.\n"
         "#include <cstdint>\n\n#include \"core/assets.hpp\"\n\nnamespace ambrin {\nnamespace {\n\n";
  for (std::size_t index = 0; index < files.size(); ++index) {
    out << "const std::uint8_t body_" << index << "[] = {";
    const auto& bytes = files[index].compressed;
    for (std::size_t at = 0; at < bytes.size(); ++at) {
      // Each byte is written in decimal, with a new line before every 24th byte.
      out << (at % 24 == 0 ? "\n" : "") << static_cast<unsigned>(bytes[at]) << ',';
    }
    out << "\n};\n\n";
  }
  out << "const Asset table[] = {\n";
  for (std::size_t index = 0; index < files.size(); ++index) {
    // Each entry names its body by index, so body_N and the Nth entry come from the same file.
    out << "    {" << literal(files[index].path) << ", " << literal(files[index].content_type) << ", body_" << index
        << ", " << files[index].size << "},\n";
  }
  out << "};\n\n}  // namespace\n\nAssetTable packed_assets() { return table; }\n\n}  // namespace ambrin\n";
  return out.str();
}

PackedTable::PackedTable(std::vector<PackedFile> files) : files_(std::move(files)) {
  entries_.reserve(files_.size());
  for (const PackedFile& file : files_) {
    // entries_ holds one Asset per packed file, in the same sorted order as files_.
    entries_.push_back(Asset{file.path, file.content_type, file.compressed, file.size});
  }
}

Result<std::unique_ptr<PackedTable>> pack_directory_table(const fs::path& directory, int quality) {
  auto files = pack_directory(directory, quality);
  if (!files) return files.error();
  return std::make_unique<PackedTable>(std::move(files).value());
}

}  // namespace ambrin
