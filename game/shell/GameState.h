#pragma once
// Process-wide game state shared by every screen. Screens do not pass data to each other: they
// read and write these, and mirror the stored ones in the preference store together. Their start
// values and store keys are in one table (GameState.cpp, shell/StateTable.h): a new variable gets
// a line there too.
#include <cstdint>
#include <string>
#include <vector>

#include "base/Geometry.h"

namespace eng { class Node; }

// Screen metrics, fixed at launch.
extern eng::Size screenSize;
extern eng::Size CurscreenSize;
extern eng::Size ViewResolutionSize;
extern float GameLayerPositionX;
extern float GameLayerPositionY;
extern float BackgroundScale;
extern float LongdeviceScaleYDiff;

// Player state mirrored from the preference store.
extern int Coin_Total;
extern int Total_Score;
extern int Which_Level;
/// The airfield (a level's field) an endless run is played on.
extern int Endless_Field;
/// A level whose stars a run has just raised (0: none), and how many it had before: its circle
/// on the map shows them coming, once.
extern int New_Stars_Level;
extern int New_Stars_Before;
extern bool Level_Change;
extern float Diff_Level;
extern bool isMusicOn;
extern bool isSoundOn;
extern bool isSpinEnable;
extern int avalableNoOfChanceToViewVideoForSpin;
extern int Shop_Hint_Int[5];

// Daily spin countdown.
extern int64_t nextSpinSeconds;
extern int64_t nextSpinTime;
extern bool isSpinTimerStart;
extern const int nextSpinSeconds_value;

// Flags between screens and from platform callbacks.
extern bool change_Level;
extern bool isPoppupOpen;
extern bool isReviewRunning;
extern bool isShareRunning;
extern bool Update_Speen_Bool;
extern bool Update_Bool;
extern bool IS_Admob_Reward_Check;

// Advertising state.
extern int AD_SHOW_COUNTER;
extern std::vector<std::string> bannerAdSequence;
extern std::vector<std::string> intertialAdSequence;
extern std::vector<std::string> rewardAdSequence;
extern const char* const REWARD_AD;

// The second level map's scroll view (a node of the map's tree; null when no map is shown).
extern eng::Node* thumbScroll;

// Constant tables.
extern const int Coin_int[20];
extern const int free_Chip[10];
extern const int firstTimeAvalableNoOfChanceToViewVideoForSpin;
