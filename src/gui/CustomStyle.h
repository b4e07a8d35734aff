#pragma once
// The ids of the shared skin's custom styles.
#include <cstdint>
#include <string_view>

namespace pairs {

// Ids of the shared skin's custom styles. The value indexes the skin's custom style list, so
// the skin holds them in exactly this order; never reorder, only append before NUM_OF.
enum class CustomStyle : int32_t {
    BTN_PLAY = 0,
    BTN_4_1 = 1,
    BTN_CLOSE = 2,
    BTN_SOUND_ON = 3,
    BTN_SOUND_OFF = 4,
    BTN_MUSIC_ON = 5,
    BTN_MUSIC_OFF = 6,
    LABEL = 7,
    BTN_OK = 8,
    BTN_INVISIBLE = 9,
    BTN_NEXT = 10,
    BTN_PREV = 11,
    HEADER = 12,
    LABEL_CENTERED = 13,
    LABEL_SHADE = 14,
    LABEL_CENTERED_SHADE = 15,
    HEADER_SHADE = 16,
    BTN_FACEBOOK = 17,
    BTN_TWITTER = 18,
    BTN_VKONTAKTE = 19,
    BTN_GOOGLE_PLUS = 20,
    BTN_CREDITS = 21,
    BTN_SKIP = 22,
    BTN_Q = 23,
    BTN_4_1_SELECTED = 24,
    BTN_LANGUAGE = 25,
    BTN_RESERVED = 26,  // keeps the places of the later values
    BTN_1_1 = 27,
    BTN_5_1 = 28,
    HEADER_WHITE = 29,
    NUM_OF = 30,  // the number of styles, not a style
};

inline constexpr int kNumCustomStyles = int(CustomStyle::NUM_OF);

// The name of each style, as the skin file names it.
inline constexpr std::string_view kCustomStyleNames[kNumCustomStyles] = {
    "BTN_PLAY",        "BTN_4_1",     "BTN_CLOSE",      "BTN_SOUND_ON",     "BTN_SOUND_OFF",
    "BTN_MUSIC_ON",    "BTN_MUSIC_OFF", "LABEL",        "BTN_OK",           "BTN_INVISIBLE",
    "BTN_NEXT",        "BTN_PREV",    "HEADER",         "LABEL_CENTERED",   "LABEL_SHADE",
    "LABEL_CENTERED_SHADE", "HEADER_SHADE", "BTN_FACEBOOK", "BTN_TWITTER",  "BTN_VKONTAKTE",
    "BTN_GOOGLE_PLUS", "BTN_CREDITS", "BTN_SKIP",       "BTN_Q",            "BTN_4_1_SELECTED",
    "BTN_LANGUAGE",    "BTN_RESERVED", "BTN_1_1",       "BTN_5_1",          "HEADER_WHITE",
};

constexpr std::string_view CustomStyleName(CustomStyle s) {
    int i = int(s);
    return i >= 0 && i < kNumCustomStyles ? kCustomStyleNames[i] : std::string_view("?");
}

}  // namespace pairs
