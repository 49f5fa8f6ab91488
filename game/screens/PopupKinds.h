#pragma once

// The kinds of the message popup: for each one its layout file, the codes its buttons post
// and, for the two paged kinds, how many pages it holds. Inside a kind's layout the panel is
// the root's child tagged with the kind, the main button is tagged kind x 100, the second
// button (or the previous page) kind x 100 + 1, the next page kind x 100 + 2, and the pages
// are tagged 1000 + page number.

namespace game {

struct PopupKind {
    int kind;
    const char* layoutFile;
    int mainCode;    // posted by the main button (confirm or close)
    int secondCode;  // posted by the second button; 0 when the kind has none
    int pages;       // 0 for a kind without pages
};

namespace popup_kind {
inline constexpr int kUpdate = 1;
inline constexpr int kReward = 3;
inline constexpr int kNetwork = 4;
inline constexpr int kMoney = 5;
inline constexpr int kTerms = 7;
inline constexpr int kLevelUp = 8;
inline constexpr int kNotice = 9;
inline constexpr int kDaily = 10;
inline constexpr int kHelp = 12;
}  // namespace popup_kind

// The kind's entry, or null for a number that is no kind.
const PopupKind* FindPopupKind(int kind);

// Tags inside a kind's panel.
inline constexpr int MainButtonTag(int kind) {
    return kind * 100;
}
inline constexpr int SecondButtonTag(int kind) {
    return kind * 100 + 1;
}
inline constexpr int NextPageTag(int kind) {
    return kind * 100 + 2;
}
inline constexpr int kFirstPageTag = 1000;

}  // namespace game
