// Building a level: field, objects, runways with their hints and guide dots, HUD, pen, bursts
// and the timers that bring planes, clouds and coins.
#include "gameplay/Play_area.h"

#include <algorithm>
#include <functional>

#include "base/TextNumber.h"
#include "gameplay/Play_aids.h"
#include "gameplay/Play_guidance.h"

#include "action/Action.h"
#include "app/Director.h"
#include "base/Log.h"
#include "base/Saturating.h"
#include "scene/KeepLoaded.h"
#include "scene/Label.h"
#include "scene/ParticleSystem.h"
#include "render/Texture.h"
#include "scene/Sprite.h"
#include "shell/GameState.h"
#include "shell/Layout.h"
#include "shell/MakeScene.h"
#include "shell/Ui.h"

using namespace eng;

Scene* Play_area::createScene() { return makeScene("Play_area", [] { return new Play_area(); }); }

Play_area::Play_area() { setClassName("Play_area"); }

bool Play_area::init() {
    if (!Layer::init()) return false;
    auto& events = Director::instance().events();

    // 1. Input.
    auto touches = std::make_unique<TouchAllAtOnceListener>();
    touches->onBegan = [this](const std::vector<Touch*>& t) { onTouchesBegan(t); };
    touches->onMoved = [this](const std::vector<Touch*>& t) { onTouchesMoved(t); };
    touches->onEnded = [this](const std::vector<Touch*>& t) { onTouchesEnded(t); };
    // A touch the system takes away ends the line like a lifted finger, so no plane stays picked.
    touches->onCancelled = [this](const std::vector<Touch*>& t) { onTouchesEnded(t); };
    touchListener = events.add(std::move(touches), this);
    auto keys = std::make_unique<KeyListener>();
    keys->hearsEscape = true;  // Esc pauses; Back leaves
    keys->onReleased = [this](KeyCode k) { onKeyReleased(k); };
    keyListener = events.add(std::move(keys), this);

    // 2. The level, its field built and measured into the rules that will play it.
    play::LevelData level;
    levelStatus_ = loadLevel(level);
    buildField(level);

    // 13. The per-frame pass.
    scheduleUpdate();

    const float rx = layout::rx(), ry = layout::ry();
    // 14. Level and counter labels.
    levelLabel = Label::createWithTTF(eng::textnum::numbered("AIRPORT  %d", Which_Level), "Fredoka One.ttf", 40);
    levelLabel->setPosition(315 * rx, GameLayerPositionY + 1035 * ry - LongdeviceScaleYDiff);
    gameLayer->addChild(levelLabel);
    counterLabel = Label::createWithTTF(counterText(), "Fredoka One.ttf", 40);
    counterLabel->setPosition(295 * rx, GameLayerPositionY + 975 * ry - LongdeviceScaleYDiff);
    gameLayer->addChild(counterLabel);

    // 15. Bursts, stopped until a landing or a crash.
    const Vec2 burstAt = layout::screenPoint(365, 555);
    landingBurst = ParticleSystem::create("YellowBlast.plist");
    landingBurst->setPosition(burstAt);
    landingBurst->setScale(0.5f * layout::scale());
    landingBurst->stopSystem();
    gameLayer->addChild(landingBurst, 10);
    crashBurst = ParticleSystem::create("Bomb_Blast_Particle.plist");
    crashBurst->setPosition(burstAt);
    crashBurst->setScale(0.5f * layout::scale());
    crashBurst->stopSystem();
    addChild(crashBurst, 10);

    // 17. Pause state.
    pausePopup.adCounter = 2;
    pausePopup.open = false;

    // 18. Banner placeholder below the bottom edge.
    ui::addBannerPlaceholder(this);

    Play_guidance::attach(this);  // styles the HUD's labels
    Play_aids::attach(this);
    prepareHud();
    prepareResult();
    // Art shown later is decoded with the level's first frame, so no frame of play stalls on
    // it: the result popup's board (the pause popup and the advert offer decode theirs as they
    // open, over a field that stands still), and the whole field with the result popup's
    // buttons, gathered from the pages of its kinds of art onto one that holds only what this
    // level shows: a busy field is one batch and the pages of objects and planes it does not
    // show stay on disk.
    addChild(eng::KeepLoaded::create({"View_Popup.png"}));
    std::vector<std::string> laterArt = {"Poup_Rounded.png", "Line_Poup.png", "View_Btn_1.png", "View_Btn_2.png",
                                         "View_Btn_3.png",   "View_Btn_4.png", "View_Btn_5.png"};
    for (int k = 1; k <= runwayCount() && k < 5; ++k) {
        laterArt.push_back(eng::textnum::numbered("Use_Plane_%d.png", Shop_Hint_Int[k]));
        laterArt.push_back(eng::textnum::numbered("Use_Plane_Sadow_%d.png", Shop_Hint_Int[k]));
    }
    if (runwayCount() >= 2) {
        laterArt.insert(laterArt.end(), view_.planeFrames.begin(), view_.planeFrames.end());
        laterArt.insert(laterArt.end(), view_.shadowFrames.begin(), view_.shadowFrames.end());
    }
    addChild(eng::KeepLoaded::createOnOnePage(fieldArt(laterArt), "the level's field"));
    return true;
}

std::vector<std::string> Play_area::fieldArt(std::vector<std::string> art) const {
    std::function<void(const Node*)> walk = [&](const Node* node) {
        if (auto* sprite = dynamic_cast<const Sprite*>(node); sprite && sprite->texture())
            art.push_back(sprite->texture()->name());
        if (auto* burst = dynamic_cast<const ParticleSystem*>(node)) art.push_back(burst->config().texture);
        for (const Node* child : node->children()) walk(child);
    };
    walk(this);
    for (const char* later : {"Cloud.png", "Coin_play.png", "Coin_play_Back.png", "Near_Miss_Ring.png", "Road_Hint_2_1.png",
                            "Conflict_Marker.png", "Line_Cross_Mark.png", "Snap_Flash.png", "Fast_Forward_On.png"})
        art.push_back(later);
    for (int k = 1; k <= std::min(runwayCount(), 3); ++k) art.push_back(eng::textnum::numbered("Arrival_Marker_%d.png", k));
    return art;
}

std::string Play_area::counterText() const { return counterText(landedCount(), planeTotal()); }

std::string Play_area::counterText(int landed, int total) {
    return std::to_string(landed) + " / " + std::to_string(total);
}

void Play_area::prepareHud() {
    // A landing's frame rasterised the counter's new text with its rim, several times the rest
    // of the frame; the level's first frame, its loading, makes every text the counter can show
    // and the balance's next few (a coin every 20 s).
    std::vector<std::string> counts, coins;
    for (int n = landedCount() + 1; n <= planeTotal(); ++n) counts.push_back(counterText(n, planeTotal()));
    for (int k = 1; k <= kCoinTextsAhead; ++k) coins.push_back(std::to_string(eng::saturatingAdd(Coin_Total, k)));
    counterLabel->setUpcomingTexts(std::move(counts));
    coinLabel->setUpcomingTexts(std::move(coins));
}

void Play_area::extendFieldIntoBands() {
    // On screens taller or wider than the game area the field would end in black bands where the
    // HUD and incoming planes are drawn. Mirrored copies continue the picture seamlessly there.
    Sprite* background = view_.background;
    const std::string image = background->imageName();
    auto edge = [&](float x, float y, bool flipX, bool flipY) {
        auto* copy = Sprite::create(image);
        copy->setFlippedX(flipX);
        copy->setFlippedY(flipY);
        copy->setPosition(x, y);
        copy->setName("FieldEdge");
        background->addChild(copy, -1);
    };
    // Each copy reaches 2 pixels under the field's edge: mirrored, the overlap repeats the same
    // rows, and no rounding of the two pictures' edges can leave a gap of clear colour between.
    constexpr float kOverlap = 2;
    if (GameLayerPositionY > 0) {
        edge(320, 568 + 1136 - kOverlap, false, true);
        edge(320, 568 - 1136 + kOverlap, false, true);
    }
    if (GameLayerPositionX > 0) {
        edge(320 - 640 + kOverlap, 568, true, false);
        edge(320 + 640 - kOverlap, 568, true, false);
    }
}

void Play_area::buildField(const play::LevelData& level) {
    const float rx = layout::rx(), ry = layout::ry();

    // The game layer holds the whole field.
    gameLayer = layout::gameAreaLayer();
    gameLayer->setPosition(GameLayerPositionX, GameLayerPositionY);
    addChild(gameLayer, 0);

    field::Setup setup = view_.build(gameLayer, level, [&] {
        extendFieldIntoBands();
        // HUD coin icon and balance.
        coinIcon = Sprite::create("COIN.png");
        coinIcon->setScale(rx, ry);
        coinIcon->setPosition(GameLayerPositionX + 538 * rx, GameLayerPositionY + 1085 * ry - LongdeviceScaleYDiff);
        gameLayer->addChild(coinIcon);
        coinLabel = Label::createWithTTF(eng::textnum::numbered("%d", Coin_Total), "Fredoka One.ttf", 35);
        coinLabel->setPosition(GameLayerPositionX + 599 * rx, GameLayerPositionY + 1085 * ry - LongdeviceScaleYDiff);
        gameLayer->addChild(coinLabel);

        // Pause button, outside the game layer so a pause does not freeze it.
        pauseButton = Sprite::create("PAUSE_BUTTON.png");
        pauseButton->setScale(rx, ry);
        pauseButton->setPosition(layout::topBarPoint(50, 1085));
        addChild(pauseButton, 0);
        buildFastForwardButton();
    });
    setup.coinIcon = coinIcon->position();
    field_ = std::make_unique<field::Field>(setup);
}
