// A seeded mutation loop over a written setup: the native compiler has no
// fuzzer of its own, and a fixed seed makes every failure repeat. Under the
// sanitizers no input may read out of bounds; whatever the reader takes
// keeps within each setting's capacity and writes out and reads back alike.

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <random>
#include <string>

#include "settings/SetupFile.h"

namespace {

constexpr int kRounds = 20000;

SettingValues Saved() {
    SettingValues values = DefaultSettingValues();
    values[Setting::sourcePath].text = L"C:\\Bilder\\Ärger";
    values[Setting::targetPath].text = L"D:\\写真";
    values[Setting::namePrefix].text = L"Urlaub \U0001F3D6 ";
    values[Setting::counterStart].number = -5;
    values[Setting::sortIndex].number = 4;
    return values;
}

TEST(SetupFileFuzz, DamagedSetupsAreReadWithinTheirBounds) {
    std::string written;
    ASSERT_TRUE(FormatSetup(Saved(), written));
    std::mt19937_64 random(20270104);
    const auto below = [&random](std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(random() % n); };
    constexpr char kBytes[] = {'\0', '\r', '\n', '=', '\t', '\x7F', '\x80', '\xC3', '\xED', '\xF0', '\xFF', '0', '9', 'A'};
    for (int round = 0; round < kRounds; ++round) {
        std::string bytes = written;
        for (std::size_t changes = 1 + below(4); changes > 0 && !bytes.empty(); --changes) {
            const std::size_t at = below(bytes.size());
            switch (below(5)) {
                case 0: bytes[at] = static_cast<char>(bytes[at] ^ (1 << below(8))); break;
                case 1: bytes[at] = kBytes[below(std::size(kBytes))]; break;
                case 2: bytes.insert(at, 1, kBytes[below(std::size(kBytes))]); break;
                case 3: bytes.insert(at, bytes.substr(below(bytes.size()), below(300))); break;
                case 4: bytes.resize(at); break;
            }
        }
        SettingValues values = DefaultSettingValues();
        const SetupRead read = ParseSetup(bytes, values);
        if (read.damage != SetupDamage::none) {
            ASSERT_TRUE(values == DefaultSettingValues()) << "round " << round;
            continue;
        }
        for (const SettingRow& row : kSettings) {
            if (row.capacity > 0) {
                ASSERT_LT(values[row.setting].text.size(), row.capacity) << "round " << round;
            }
        }
        std::string again;
        ASSERT_TRUE(FormatSetup(values, again)) << "round " << round;
        SettingValues reread = DefaultSettingValues();
        ASSERT_EQ(ParseSetup(again, reread).damage, SetupDamage::none) << "round " << round;
        ASSERT_TRUE(reread == values) << "round " << round;
    }
}

}  // namespace
