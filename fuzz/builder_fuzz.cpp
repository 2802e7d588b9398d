// Arbitrary bytes as a document source, laid out in both layouts: either a refusal, or
// files the viewer reads as the source meant.
//
// Input: one byte of options (bit 0: the 40-column layout; bits 1-2: the volume size;
// bits 3-4: the page length), then the source text.
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "builder/assemble.h"
#include "builder/source.h"
#include "viewer/document_files.h"
#include "viewer/topic_list.h"

namespace {

constexpr std::size_t kVolumeSizes[] = {368640, 4096, 600, 120};
constexpr int kPageLines[] = {60, 0, 5, 1};

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

std::span<const std::uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Every line ends with CR LF and is no wider than `width`; "~" and what follows ".."
// in the contents take no column.
void CheckLines(std::string_view text, int width, bool contents) {
    while (!text.empty()) {
        std::size_t end = text.find("\r\n");
        Check(end != std::string_view::npos);
        std::string_view line = text.substr(0, end);
        Check(line.find_first_of("\r\n") == std::string_view::npos);
        if (contents && line.find("..") != std::string_view::npos) line = line.substr(0, line.find("..") + 1);
        std::size_t marks = 0;
        for (char c : line) marks += c == '~';
        Check(line.size() - marks <= std::size_t(width));
        text.remove_prefix(end + 2);
    }
}

void CheckDocument(const builder::Source& src, const builder::DocumentFiles& files, const builder::LayoutOptions& opt) {
    std::size_t topics = 0;
    for (const auto& item : src.items) topics += !item.group;
    const viewer::LineBand& band = viewer::BandFor(opt.columns);

    Check(files.contents.size() < viewer::kContentsMax && files.contents.back() == viewer::kEndOfFile);
    CheckLines(std::string_view(files.contents).substr(0, files.contents.size() - 1), band.ContentsWidth(), true);
    // The viewer's own topic list finds exactly one entry per topic.
    std::string contents = files.contents.substr(0, files.contents.size() - 1);
    std::size_t entries = 0;
    for (auto span = viewer::FindTopic(Bytes(contents), 0); span; span = viewer::FindTopic(Bytes(contents), span->end + 2))
        ++entries;
    Check(entries == topics);

    Check(files.volumes.size() >= 1 && files.volumes.size() <= 26);
    for (const auto& v : files.volumes) {
        Check(v.size() <= opt.volumeSize && v.back() == viewer::kEndOfFile);
        CheckLines(std::string_view(v).substr(0, v.size() - 1), band.TextWidth(), false);
    }
    // Each lookup entry names a heading line, with no other heading mark where the
    // viewer starts looking for it.
    auto lookup = viewer::ParseLookupTable(Bytes(files.lookup));
    Check(lookup.size() == topics && files.lookup.size() == topics * 8);
    std::size_t k = 0;
    for (const auto& item : src.items) {
        if (item.group) continue;
        const auto& e = lookup[k++];
        Check(e.letter >= 'A' && std::size_t(e.letter - 'A') < files.volumes.size());
        const std::string& v = files.volumes[std::size_t(e.letter - 'A')];
        Check(v.compare(e.offset, item.heading.size() + 1, item.heading + "~") == 0);
        Check(e.offset == 0 || v[e.offset - 1] == '\n');
        std::size_t from = e.offset < builder::kMarkClearance ? 0 : e.offset - builder::kMarkClearance;
        Check(v.find('~', from) == e.offset + item.heading.size());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    builder::LayoutOptions opt;
    opt.columns = data[0] & 1 ? 40 : 80;
    opt.volumeSize = kVolumeSizes[data[0] >> 1 & 3];
    opt.pageLines = kPageLines[data[0] >> 3 & 3];
    std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    try {
        builder::Source src = builder::ParseSource(text);
        CheckDocument(src, builder::Assemble(src, opt), opt);
    } catch (const builder::BuildError& e) {
        Check(e.line <= 1 + std::size_t(std::count(text.begin(), text.end(), '\n')) && !e.problem.empty());
    }
    return 0;
}
