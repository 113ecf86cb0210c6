#include "shell/GameState.h"

eng::Size screenSize{0, 0};
eng::Size CurscreenSize{0, 0};
eng::Size ViewResolutionSize{640, 1136};
float GameLayerPositionX = 0;
float GameLayerPositionY = 0;
float BackgroundScale = 1.0f;
float LongdeviceScaleYDiff = 0;

int Coin_Total = 0;
int Total_Score = 0;
int Which_Level = 1;
bool Level_Change = false;
float Diff_Level = 0;
bool isMusicOn = true;
bool isSoundOn = true;
bool isSpinEnable = false;
int avalableNoOfChanceToViewVideoForSpin = 0;
int Shop_Hint_Int[5] = {0, 0, 0, 0, 0};

int64_t nextSpinSeconds = 0;
int64_t nextSpinTime = 0;
bool isSpinTimerStart = false;
const int nextSpinSeconds_value = 1;

bool change_Level = false;
bool isPoppupOpen = false;
bool isReviewRunning = false;
bool isShareRunning = false;
bool Update_Speen_Bool = false;
bool Update_Bool = false;
bool IS_Admob_Reward_Check = false;

int AD_SHOW_COUNTER = 25;
std::vector<std::string> bannerAdSequence;
std::vector<std::string> intertialAdSequence;
std::vector<std::string> rewardAdSequence;
const char* const REWARD_AD = "isRecievedVideoAd";

eng::Node* thumbScroll = nullptr;

const int Coin_int[20] = {0, 50, 50, 100, 100, 150, 150, 50, 50, 100, 100, 150, 150, 50, 50, 100, 100, 150, 150, 0};
const int free_Chip[10] = {0, 12, 15, 18, 20, 2, 4, 6, 10, 0};
const int firstTimeAvalableNoOfChanceToViewVideoForSpin = 7;
