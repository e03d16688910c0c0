// Writes a long-time player's save (bench/long_player_save.h) as save.db into a folder, for
// the browser's save commit bench (save_commit_bench.mjs), which loads it into a page.
//   long_player_save DIR
#include "../long_player_save.h"

#include <exception>
#include <filesystem>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: long_player_save DIR\n";
        return 2;
    }
    try {
        std::filesystem::create_directories(argv[1]);
        bench_saves::writeLongPlayerSave(argv[1]);
    } catch (const std::exception& e) {
        std::cerr << "long_player_save: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
