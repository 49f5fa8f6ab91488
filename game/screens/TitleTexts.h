#pragma once

namespace game::title_text {

// The message line's texts, Korean for a Korean device and English for any other.
struct StepText {
    const char* korean;
    const char* english;
};

inline constexpr StepText kVersionCheck{"버전을 체크하고 있습니다.", "Check Version"};
inline constexpr StepText kSignIn{"구글 서비스에 로그인 중입니다.", "Google Login..."};
inline constexpr StepText kProfileQuery{"사용자 정보를 확인 중입니다.", "Check your information."};
inline constexpr StepText kProfileReceived{"사용자 정보를 가져오는 중입니다.",
                                           "Get your information"};
inline constexpr StepText kResourceLoading{"리소스 파일을 불러오는 중입니다.",
                                           "Resource File Loading..."};
inline constexpr StepText kTouchPrompt{"화면을 터치해 주세요.", "Screen to touch."};

}  // namespace game::title_text
