/*
 * String constants naming the values kept in the preference store. The text of each string
 * identifies the stored value, not the constant's own name, so a constant may be renamed freely
 * while a changed string no longer finds what was saved under the old one. Names ending in _fmt
 * are printf patterns that take an int and have to be formatted before use; the others are
 * complete keys.
 */
#pragma once
// Keys of the preference store.
namespace keys {
inline constexpr const char* isGameLaunchFirstTime = "isGameLaunchFirstTime";
inline constexpr const char* isMusicOn = "isMusicOn";
inline constexpr const char* isSoundOn = "isSoundOn";
// The spelling is part of the stored key and has to stay exactly as it is for saved values to be
// found.
inline constexpr const char* isReviewCancle = "isReviewCancle";
inline constexpr const char* Level_Number = "Level_Number";
inline constexpr const char* Total_Score = "Total_Score";
inline constexpr const char* Coin_Total = "Coin_Total";
inline constexpr const char* Level_Change = "Level_Change";
inline constexpr const char* Level_Change_Level_Number = "Level_Change_Level_Number";
inline constexpr const char* Diff_Level = "Diff_Level";
inline constexpr const char* avalableNoOfChanceToViewVideoForSpin = "avalableNoOfChanceToViewVideoForSpin";
inline constexpr const char* isSpinEnable = "isSpinEnable";
inline constexpr const char* nextSpinSeconds = "nextSpinSeconds";
inline constexpr const char* nextSpinTime = "nextSpinTime";
inline constexpr const char* AdScaleRatio = "AdScaleRatio";
inline constexpr const char* AD_SHOW_COUNTER = "AD_SHOW_COUNTER";
inline constexpr const char* bannerAdSequence_counter = "bannerAdSequence_counter";
inline constexpr const char* intertialAdSequence_counter = "intertialAdSequence_counter";
inline constexpr const char* rewardAdSequence_counter = "rewardAdSequence_counter";
/// Set at the first landing ever: the first-play hand is shown until then.
inline constexpr const char* isFirstLandingDone = "isFirstLandingDone";
// Families: format with the number.
inline constexpr const char* Plane_fmt = "Plane_%d";             // 1..3
// Number 7 gives Plane_Shop_7, a different key from the Plane_7 that the pattern above would give.
inline constexpr const char* Plane_Shop_fmt = "Plane_Shop_%d";   // 1..18
// Formatted with 2 this gives bannerAdSequence_2; the bannerAdSequence_counter key is a separate
// entry that no number produces.
inline constexpr const char* bannerAdSequence_fmt = "bannerAdSequence_%d";
inline constexpr const char* intertialAdSequence_fmt = "intertialAdSequence_%d";
inline constexpr const char* rewardAdSequence_fmt = "rewardAdSequence_%d";
}  // namespace keys
