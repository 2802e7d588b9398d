// Puzzle-file scenarios: a fresh directory per test, files made byte by byte,
// and scripts that open them.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/files/puzzle_file.h"
#include "game/files/puzzle_format.h"
#include "game_harness.h"

namespace filestest {

using Bytes = std::vector<std::uint8_t>;
inline int StatusColumn() { return gametest::Is80() ? 48 : 22; }
inline const std::string kTail = ", Press a key. ESC=Cancel";

// A directory of its own (tests run in parallel processes), entered for the test's
// lifetime; the old working directory comes back and the directory goes.
struct TempDir {
    TempDir() : old(std::filesystem::current_path()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "qr-files-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
        path = pattern;
        std::filesystem::current_path(path);
    }
    ~TempDir() {
        std::filesystem::current_path(old);
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path old, path;
};

inline Bytes ReadBytes(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::string& name, const Bytes& bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline game::Record RecordAt(const Bytes& file, int n) {
    game::Record r{};
    const std::size_t start = static_cast<std::size_t>(n - 1) * game::kRecordLength;
    for (std::size_t i = 0; i < r.size() && start + i < file.size(); ++i) r[i] = file[start + i];
    return r;
}

struct Puzzle {
    std::array<std::string, 4> lines;
    std::string title;
    bool keyed = false;
    std::string key = "BCDEFGHIJKLMNOPQRSTUVWXYZA";
    double solveCount = 0, totalTime = 0, bestTime = 0;
    std::string bestInitials = "   ";
};

inline game::Record PuzzleRecord(const Puzzle& p) {
    game::Record r{};
    for (int i = 0; i < 4; ++i) game::SetText(r, game::kPuzzleLines[i], p.lines[static_cast<std::size_t>(i)]);
    game::SetText(r, game::kKeyField, p.key);
    game::SetReal(r, game::kSolveCountField, p.solveCount);
    game::SetReal(r, game::kTotalTimeField, p.totalTime);
    game::SetReal(r, game::kBestTimeField, p.bestTime);
    game::SetInt(r, game::kKeyKnownField, p.keyed ? -1 : 0);
    game::SetText(r, game::kTitleField, p.title);
    game::SetText(r, game::kBestInitialsField, p.bestInitials);
    return r;
}

struct Player {
    std::string initials;
    int lastRecord;
};

// A puzzle file as the game writes it: header, then one record per puzzle.
inline Bytes PuzzleFile(const std::vector<Puzzle>& puzzles, const std::vector<Player>& players = {}) {
    game::Record h = game::NewHeader();
    game::SetInt(h, game::kRecordCountField, static_cast<int>(puzzles.size()) + 1);
    for (std::size_t k = 0; k < players.size(); ++k) {
        game::SetText(h, game::PlayerInitialsField(static_cast<int>(k)), players[k].initials);
        game::SetInt(h, game::PlayerLastRecord(static_cast<int>(k)), players[k].lastRecord);
    }
    Bytes out(h.begin(), h.end());
    for (const auto& p : puzzles) {
        auto r = PuzzleRecord(p);
        out.insert(out.end(), r.begin(), r.end());
    }
    return out;
}

// Keys of FILE with a file id and initials (the file exists, so no Y/N question).
inline std::string OpenKeys(const std::string& id, const std::string& initials) {
    return "key F4\ntype " + id + "\nkey Enter\ntype " + initials + "\nkey Enter\n";
}

// A game with `id` opened by `initials` on a compose screen; the rest of the
// script feeds later prompts.
struct Session {
    Session(const std::string& id, const std::string& initials, const std::string& more = "")
        : b("type " + id + "\nkey Enter\ntype " + initials + "\nkey Enter\n" + more) {
        game::EnterComposeMode(b.g);
        game::OpenPuzzleFile(b.g);
    }
    game::Game& g() { return b.g; }
    game::Puzzle& p() { return b.g.puzzle; }
    game::FileState& f() { return b.g.file; }
    game::ComposeState& compose() { return b.g.compose; }
    game::SolveState& solve() { return b.g.solve; }
    std::string Status(int row) const { return gametest::Text(b.host, row, StatusColumn(), gametest::Is80() ? 23 : 19); }
    gametest::Bench b;
};

}  // namespace filestest
