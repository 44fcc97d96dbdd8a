// The school's canvas: the HUD, the mission panels, the marker, the conversation panel and the
// director's popups.
#include <algorithm>
#include <string>
#include <type_traits>
#include <vector>

#include "content/palette.h"
#include "content/scene_kit.h"
#include "content/school_builders.h"
#include "dialogue/talking_handler.h"
#include "engine/runtime/media.h"
#include "frontend/pause_menu.h"
#include "missions/location_marker.h"
#include "missions/mini_map.h"
#include "thirdperson/fight.h"

using namespace eng;
using namespace kit;
using namespace palette;

namespace school {

namespace {

/// The player's health beside the health button: a bar that empties from the right, with the
/// points on it. Button and bar end short of where the banners begin on a 16:9 screen.
GameObject& buildHealthBar(Runtime& rt, GameObject& healthButton) {
    auto& back = panel(rt, "HealthBar", healthButton, {1, 0.5f}, {10, 0}, {136, 40}, kTrack);
    back.getComponent<UiRect>()->pivot = {0, 0.5f};
    // Images that are there just to be looked at take no raycasts, or they would swallow taps
    // meant for what lies under them. The same holds for the map's dots, the marker and the new
    // mission banner.
    back.getComponent<Image>()->raycastTarget = false;
    auto& fillObj = rt.createObject("Fill", &back);
    // 128 by 32 inside a track of 136 by 40 leaves a border of 4 all round. Across the screen the
    // track runs from 24 + 150 + 10 = 184 to 320.
    place(fillObj, kCentre, {0, 0}, {128, 32});
    auto& fill = fillObj.addComponent<Image>();
    fill.color = kGo;
    fill.fillMethod = FillMethod::Horizontal;
    fill.raycastTarget = false;
    // The bar has no character yet; buildPlayer sets it once the player's controller exists.
    auto& bar = back.addComponent<HealthBar>();
    bar.fill = &fill;
    bar.points = &label(rt, "Points", back, kCentre, {0, 0}, {128, 36}, "100", 24);
    return back;
}

/// The Map button beside Settings and, under both, the map it opens (the right-hand column's
/// readings stand below it): the plans go in first, the dots over them.
void buildMiniMap(Runtime& rt, GameObject& hud, Hud& h) {
    auto& mapButton =
        button(rt, "MiniMap", hud, kTopRight, {-186, -24}, {120, 64}, "Map", kMiniMap, 26);
    h.miniMap = &mapButton.gameObject();
    // Its right edge on the screen's margin, under the Settings button.
    auto& view = panel(rt, "MapView", *h.miniMap, {1, 0}, {162, -12}, {280, 180}, kMiniMap);
    // The anchor is the button's bottom right corner, so the right edge falls at -186 + 162 = -24
    // from the screen's edge. The pivot at the top right lets the map hang down and to the left
    // from there, 12 below the button.
    view.getComponent<UiRect>()->pivot = {1, 1};
    view.getComponent<Image>()->raycastTarget = false;
    h.miniMapView = &view;
    // A holder that keeps the plans' place in the drawing order: buildMiniMapPlans adds them much
    // later, and as children of this object they still lie under the dots created below.
    h.miniMapPlans = &rt.createObject("Plans", &view);
    h.miniMapPlans->addComponent<UiRect>().stretch();
    auto dot = [&](const char* name, GameObject& parent, Vec2 size, Color color) -> UiRect& {
        auto& d = panel(rt, name, parent, kCentre, {0, 0}, size, color);
        d.getComponent<Image>()->sprite = "circle";
        d.getComponent<Image>()->raycastTarget = false;
        return *d.getComponent<UiRect>();
    };
    // The component sits on the button and not on the view, so hiding the view does not switch it
    // off. Its player, marker and plans stay unset until buildMiniMapPlans.
    auto& map = h.miniMap->addComponent<MiniMap>();
    map.view = &view;
    map.facingDot = &dot("Facing", view, {8, 8}, Color::white());
    map.playerDot = &dot("PlayerDot", view, {18, 18}, Color::white());
    // A child of the player's dot, so it moves along with it; 12 inside 18 leaves a white ring 3
    // wide.
    dot("Inner", map.playerDot->gameObject(), {12, 12}, kPlayerShirt);
    auto& pin = panel(rt, "TargetPin", view, kCentre, {0, 0}, {26, 26}, kGold);
    pin.getComponent<UiRect>()->pivot = {0.5f, 0};  // the pin's tip on the target
    pin.getComponent<Image>()->sprite = "marker";
    pin.getComponent<Image>()->raycastTarget = false;
    map.targetDot = pin.getComponent<UiRect>();
    mapButton.onClick.addPersistent(map, "Toggle");
    h.map = &map;
}

}  // namespace

// Runs before the other builders here, which take the canvas or the HUD object as a parent or read
// the pointers gathered in Hud.
Hud buildHud(Runtime& rt) {
    Hud h;
    auto& canvasObj = rt.createObject("Canvas");
    canvasObj.addComponent<Canvas>().referenceHeight = 720;
    canvasObj.addComponent<UiRect>().stretch();
    h.canvas = &canvasObj;

    auto& hud = rt.createObject("HUD", &canvasObj);
    hud.addComponent<UiRect>().stretch();
    h.hud = &hud;
    h.joystick = &panel(rt, "Joystick", hud, kBottomLeft, {60, 60}, {220, 220}, kJoystick);
    h.joystick->addComponent<Joystick>().radius = 80;
    h.movement = &rt.createObject("MovementButtons", &hud);
    h.movement->addComponent<UiRect>().stretch();
    h.movement->setActive(false);
    h.sit = &button(rt, "SitButton", hud, kBottomRight, {-60, 200}, {200, 80}, "Sit", kGo);
    h.sit->gameObject().setActive(false);
    // Lies exactly over the Sit button, so the two must not be active together. Both start hidden,
    // and buildPlayer ties this one to the sit and stand events.
    h.stand =
        &button(rt, "StandButton", hud, kBottomRight, {-60, 200}, {200, 80}, "Stand up", kButton);
    h.stand->gameObject().setActive(false);
    h.action = &button(rt, "ActionButton", hud, kBottomRight, {-60, 60}, {140, 120}, "Act", kQuiet);
    h.action->gameObject().setActive(false);
    // No caption: the director switches the button's image off shortly after start, and a
    // caption would be left floating over the scene.
    h.defense = &panel(rt, "DefenseButton", hud, kBottomRight, {-220, 60}, {120, 100}, kQuiet)
                     .addComponent<Button>();
    h.health =
        &button(rt, "HealthButton", hud, kTopLeft, {24, -100}, {150, 60}, "+ Health", kDanger, 26);
    // The bar is a child of the button, so hiding the button hides the bar as well.
    h.healthBar = &buildHealthBar(rt, h.health->gameObject());
    h.tools = buildToolBar(rt, hud);
    buildMiniMap(rt, hud, h);
    // On a backing of its own: gold text alone is lost against the pale walls.
    h.newMission = &panel(rt, "NewMissionText", hud, kBottom, {0, 120}, {560, 60}, kBacking);
    h.newMission->getComponent<Image>()->raycastTarget = false;
    label(rt, "Label", *h.newMission, kCentre, {0, 0}, {540, 56}, "New mission! Follow the marker.",
          32, kGold);
    h.newMission->setActive(false);
    return h;
}

namespace {

constexpr Color kMapWall{0.12f, 0.14f, 0.18f};

/// What the map draws of one shape: its ground (x, z) from above, how high it reaches.
struct PlanPiece {
    // World coordinates, with x0 <= x1 and z0 <= z1 once the corners have been folded in.
    float x0, z0, x1, z1;
    float top;
    Color color;
    bool round;
};

// Shapes that stand on the floor (not those hung high), opaque and not too small to see, from
// objects shown at start; doors and glowing discs are see-through and stay off the plan.
void collectPieces(const GameObject& o, std::vector<PlanPiece>& out) {
    if (const auto* m = o.getComponent<MeshRenderer>(); m && m->color.a > 0.9f) {
        using Shape = MeshRenderer::Shape;
        // Half sizes of the unscaled meshes: capsules and cylinders reach 1 up and down, a plane
        // is flat and 10 by 10, and the rest fill a unit cube. A cylinder drawn at height 0.5 is
        // therefore 1 tall.
        const float hy = m->shape == Shape::Capsule || m->shape == Shape::Cylinder ? 1.0f
                         : m->shape == Shape::Plane                                ? 0.0f
                                                                                   : 0.5f;
        const float hxz = m->shape == Shape::Plane ? 5.0f : 0.5f;
        // The drawn offset and size apply first, in the object's own space, and the object's world
        // transform after them. Swapped, a mesh drawn off its object's centre would land in the
        // wrong place on the map.
        const Mat4 model =
            o.transform().localToWorldMatrix() * Mat4::trs(m->drawnOffset(), {}, m->drawnSize());
        // Starts inside out, lows at 1e9 and highs at -1e9, so the first corner sets both ends.
        PlanPiece p{1e9f, 1e9f, -1e9f, -1e9f, -1e9f, m->color, m->shape != Shape::Box};
        float bottom = 1e9f;
        // All eight corners are needed because the object may be turned. The result is the upright
        // rectangle around them: a unit box turned by 45 degrees takes about 1.41 by 1.41.
        for (float x : {-hxz, hxz})
            for (float y : {-hy, hy})
                for (float z : {-hxz, hxz}) {
                    const Vec3 w = model.transformPoint({x, y, z});
                    p.x0 = std::min(p.x0, w.x), p.x1 = std::max(p.x1, w.x);
                    p.z0 = std::min(p.z0, w.z), p.z1 = std::max(p.z1, w.z);
                    bottom = std::min(bottom, w.y), p.top = std::max(p.top, w.y);
                }
        // Tall pieces (walls, lockers) dark, so the rooms' outlines read.
        if (p.top - bottom > 1.0f) p.color = kMapWall;
        // The test above lets in alphas from just over 0.9, and the map draws them all solid.
        p.color.a = 1;
        // Something hung with its underside at 2.5 is left out, and so is anything lying wholly
        // below -0.75. The last test is on area, not width: 0.1 by 0.2 gives 0.02 and is dropped,
        // while a thin wall of 0.1 by 4 gives 0.4 and stays.
        if (bottom < 2.0f && p.top > -0.75f && (p.x1 - p.x0) * (p.z1 - p.z0) > 0.03f)
            out.push_back(p);
    }
    // Children are visited even when this object draws nothing itself. An inactive child is
    // skipped with all below it, but the object first passed in is not tested, so an area that is
    // switched off at the time still gets its plan.
    for (const GameObject* c : o.children())
        if (c->activeSelf()) collectPieces(*c, out);
}

}  // namespace

// Call it once the areas are furnished: the shapes are read a single time, and later changes do
// not reach the map. It makes one plan per area in the same order, so an area's index also finds
// its plan.
void buildMiniMapPlans(Runtime& rt, const Hud& hud, const std::vector<GameObject*>& areas,
                       GameObject& player, LocationMarker& marker) {
    MiniMap& map = *hud.map;
    map.player = &player;
    map.marker = &marker;
    constexpr float kInset = 8;
    // The view's 280 by 180 less 8 on every side leaves 264 by 164 to draw in.
    const Vec2 room =
        hud.miniMapView->getComponent<UiRect>()->sizeDelta - Vec2{2 * kInset, 2 * kInset};
    std::vector<PlanPiece> pieces;
    for (std::size_t i = 0; i < areas.size(); ++i) {
        pieces.clear();
        collectPieces(*areas[i], pieces);
        float x0 = 1e9f, z0 = 1e9f, x1 = -1e9f, z1 = -1e9f;
        for (const PlanPiece& p : pieces)
            x0 = std::min(x0, p.x0), z0 = std::min(z0, p.z0), x1 = std::max(x1, p.x1),
            z1 = std::max(z1, p.z1);
        // With no pieces the bounds are still inside out and would give negative sizes, so an
        // empty area gets a 2 by 2 square around the origin. With pieces, the area test in
        // collectPieces already rules out a side of zero.
        if (pieces.empty()) x0 = z0 = -1, x1 = z1 = 1;
        // One scale for both axes keeps the rooms' proportions, and the tighter side decides. An
        // area of 40 by 20 compares 264 / 40 = 6.6 with 164 / 20 = 8.2, takes 6.6 and fills 264 by
        // 132.
        const float scale = std::min(room.x / (x1 - x0), room.y / (z1 - z0));
        auto& plan = rt.createObject("Plan" + std::to_string(i), hud.miniMapPlans);
        place(plan, kCentre, {0, 0}, {(x1 - x0) * scale, (z1 - z0) * scale});
        auto& ground = plan.addComponent<MapPlan>();
        // These must be the very bounds the plan was sized from, since they tie its corners to
        // world points; any padding added to one has to go into the other.
        ground.worldMin = {x0, z0};
        ground.worldMax = {x1, z1};
        // Low pieces first: the floor under the desks, the desks under nothing.
        std::stable_sort(pieces.begin(), pieces.end(),
                         [](const PlanPiece& a, const PlanPiece& b) { return a.top < b.top; });
        // Later siblings are drawn over earlier ones, which is why the sort comes first. Being
        // stable, it leaves pieces of equal height in the order they were found.
        for (const PlanPiece& p : pieces) {
            auto& o = rt.createObject("Piece", &plan);
            // Offsets count from the plan's lower left corner, so world z runs up the map. The
            // floor of 1.5 keeps thin things visible: a wall 0.1 thick at scale 6.6 would be 0.66
            // wide.
            place(o, kBottomLeft, {(p.x0 - x0) * scale, (p.z0 - z0) * scale},
                  {std::max((p.x1 - p.x0) * scale, 1.5f), std::max((p.z1 - p.z0) * scale, 1.5f)});
            auto& img = o.addComponent<Image>();
            img.color = p.color;
            img.raycastTarget = false;
            if (p.round) img.sprite = "circle";
        }
        // No plan shows at first; which one to switch on is left to MiniMap.
        plan.setActive(false);
        map.plans.push_back(&plan);
    }
}

// Needs the finished HUD and the small mission panel. Objects hidden at the start are listed too,
// since they can appear later. The list holds the objects and not their rectangles, so their state
// can be read when it is needed.
std::vector<Ref<GameObject>> hudKeepOuts(const Hud& h, const MissionPanels& p) {
    return {h.joystick,
            &h.sit->gameObject(),
            &h.stand->gameObject(),
            &h.action->gameObject(),
            &h.health->gameObject(),
            h.healthBar,
            h.tools.inventory,
            h.miniMap,
            h.miniMapView,
            h.newMission,
            p.small};
}

// Fills buttons and selection side by side, one entry per tool in the order of kTools;
// buildHeldTools relies on that order and on there being five. The last button ends at 14 + 4 *
// 102 + 92 = 514 of the panel's 520, so a sixth would not fit.
ToolBar buildToolBar(Runtime& rt, GameObject& hud) {
    ToolBar t;
    t.inventory = &panel(rt, "Inventory", hud, kBottom, {0, 16}, {520, 90}, kToolBar);
    for (int i = 0; i < 5; ++i) {
        auto& tb =
            button(rt, kTools[i], *t.inventory, {0, 0.5f},
                   {14.0f + 102.0f * static_cast<float>(i), 0}, {92, 70}, kTools[i], kButton, 22);
        auto& sel = panel(rt, "Selected", tb.gameObject(), kBottom, {0, -6}, {80, 8}, kGold);
        sel.setActive(i == 0);
        t.selection.push_back(&sel);
        t.buttons.push_back(&tb);
    }
    return t;
}

namespace {

/// Five rows of `rowSize`, `pitch` apart from `first`, each with a label; all inactive.
template <class TextType>
std::vector<Ref<GameObject>> rows(Runtime& rt, GameObject& parent, Vec2 first, float pitch,
                                  Vec2 rowSize, float fontSize) {
    std::vector<Ref<GameObject>> out;
    for (int k = 0; k < 5; ++k) {
        auto& row = rt.createObject("Row" + std::to_string(k), &parent);
        // Rows hang from the parent's top, so y falls with k: from -44 at a pitch of 31, row 2
        // stands at -106.
        place(row, kTopLeft, {first.x, first.y - pitch * static_cast<float>(k)}, rowSize);
        auto& lblObj = rt.createObject("Label", &row);
        lblObj.addComponent<UiRect>().stretch();
        auto& t = lblObj.addComponent<TextType>();
        t.fontSize = fontSize;
        // Compiled for Text alone, so other text types need no align member.
        if constexpr (std::is_same_v<TextType, Text>) t.align = TextAlign::Left;
        // Whoever fills the rows must also switch on the ones in use.
        row.setActive(false);
        out.push_back(&row);
    }
    return out;
}

}  // namespace

// Returns MissionPanels with just the small panel's half set; buildMainMissionPanel fills in the
// rest of the same struct.
MissionPanels buildSmallMissionPanel(Runtime& rt, GameObject& hud) {
    MissionPanels p;
    p.small = &panel(rt, "MissionSmallPanel", hud, kTopLeft, {24, -176}, {300, 206}, kSmallPanel);
    p.smallTitle = &label(rt, "Title", *p.small, kTop, {0, -6}, {280, 36}, "Mission", 26, kGold);
    // The fifth row starts at -44 - 4 * 31 = -168 and ends at -198, inside the panel's 206. More
    // rows or a wider pitch need a taller panel.
    p.smallRows = rows<StyledText>(rt, *p.small, {14, -44}, 31, {272, 30}, 20);
    // A tick at the end of each row, shown when the row's step is done.
    for (const Ref<GameObject>& row : p.smallRows)
        label(rt, "Tick", *row, {1, 0.5f}, {-18, 0}, {30, 30}, "\u2713", 26, kGo)
            .gameObject()
            .setActive(false);
    p.small->setActive(false);
    return p;
}

MarkerUi buildMarkerUi(Runtime& rt, GameObject& hud) {
    // Placed by its centre on the target's screen point. Its rect holds the pin (drawn in the
    // top square) and, just below it, the distance, so the margins that keep the rect on
    // screen keep the distance on screen too.
    auto& markerImg = panel(rt, "Marker", hud, kBottomLeft, {640, 360}, {60, 94}, kGold);
    // Anchored at the bottom left, the marker has a position that counts straight from the
    // screen's corner. The starting 640, 360 is the middle of a 1280 by 720 canvas.
    markerImg.getComponent<UiRect>()->pivot = kCentre;
    MarkerUi m;
    m.image = markerImg.getComponent<Image>();
    m.image->raycastTarget = false;  // a marker over a button must not take its taps
    m.image->sprite = "marker";
    // The marker is 60 wide and 94 high, so below the square pin there are 34 left, enough for
    // this strip of 32.
    auto& meterBack = panel(rt, "MeterBack", markerImg, kBottom, {0, 0}, {92, 32}, kBacking);
    meterBack.getComponent<Image>()->raycastTarget = false;
    m.meter = &label(rt, "Meter", markerImg, kBottom, {0, 0}, {160, 32}, "", 24, kGold);
    markerImg.setActive(false);
    // The distance has a switch of its own: activating the marker does not bring up its text.
    m.meter->gameObject().setActive(false);
    return m;
}

// Completes the struct that buildSmallMissionPanel returned. It hangs on the canvas instead of the
// HUD, so it can stay up while the HUD is hidden.
void buildMainMissionPanel(Runtime& rt, GameObject& canvas, MissionPanels& p) {
    p.main = &rt.createObject("MissionPanel", &canvas);
    p.main->addComponent<UiRect>().stretch();
    auto& shade = rt.createObject("Shade", p.main);
    shade.addComponent<UiRect>().stretch();
    // The shade comes before the board, so it lies behind it. Its raycasts are not turned off as
    // they are for the HUD's plain images, because taps should stop here and not reach the HUD.
    shade.addComponent<Image>().color = kPanelShade;
    auto& board = panel(rt, "Panel", *p.main, kBottom, {0, 8}, {1180, 236}, kGamePanel);
    p.mainTitle = &label(rt, "Title", board, kTopLeft, {24, -10}, {600, 44}, "Your mission", 34,
                         kGold, TextAlign::Left);
    // The last row ends at -56 - 4 * 35 - 34 = -230 of 236. Across, the rows stop at 24 + 860 =
    // 884, and the Accept button begins at 590 + 450 - 130 = 910, so longer rows would run under
    // it.
    p.mainRows = rows<Text>(rt, board, {24, -56}, 35, {860, 34}, 24);
    // On the panel's right end, beside the rows.
    p.accept = &button(rt, "Accept", *p.main, kBottom, {450, 36}, {260, 80}, "Accept", kGo, 34);
    p.main->setActive(false);
}

TalkingHandler& buildConversationPanel(Runtime& rt, GameObject& canvas, GameObject& mainUi) {
    auto& talkRoot = rt.createObject("Conversation", &canvas);
    talkRoot.addComponent<UiRect>().stretch();
    auto& box = panel(rt, "Box", talkRoot, kBottom, {0, 30}, {1100, 210}, kGamePanel);
    auto& portrait = panel(rt, "Portrait", box, {0, 0.5f}, {20, 0}, {160, 160}, Color::white());
    auto& talkText = label(rt, "Text", box, kCentre, {80, 10}, {820, 150}, "", 30, Color::white(),
                           TextAlign::Left);
    auto& next = button(rt, "Next", box, {1, 0}, {-20, 20}, {160, 64}, "Next", kGo, 28);
    // Root and box are switched off separately, so both must be activated before a line can be
    // seen.
    box.setActive(false);
    talkRoot.setActive(false);
    // The handler lives on the canvas because the conversation's own objects start inactive, and a
    // component on them would be inactive too.
    auto& talk = canvas.addComponent<TalkingHandler>();
    talk.MainUI = &mainUi;
    talk.ConversationUIMain = &talkRoot;
    talk.ConversationUI = &box;
    talk.ConversationText = &talkText;
    talk.nextButton = &next;
    // One image serves both speakers: the player's picture name is fixed just below, and a giver
    // brings its own in CharacterImage.
    talk.ConversationImage = portrait.getComponent<Image>();
    talk.PlayerSprite = kPlayerPortrait;
    return talk;
}

namespace {

/// A modal popup: a shade over the screen and a panel with a title and a message (inactive).
struct Popup {
    // Switch the popup with root, hang buttons on panel, and use message where the text has to
    // change later; buildPopups keeps it for the failed mission alone.
    GameObject* root;
    GameObject* panel;
    Text* message;
};
Popup popup(Runtime& rt, const char* name, GameObject& parent, const char* title,
            const char* message, Color titleColor = kGold) {
    auto& root = rt.createObject(name, &parent);
    root.addComponent<UiRect>().stretch();
    auto& shade = rt.createObject("Shade", &root);
    shade.addComponent<UiRect>().stretch();
    shade.addComponent<Image>().color = kShade;
    // Along the bottom, clear of the banners at the top.
    auto& p = panel(rt, "Panel", root, kBottom, {0, 8}, {1000, 236}, kGamePanel);
    label(rt, "Title", p, kTop, {0, -12}, {940, 56}, title, 40, titleColor);
    // The message ends at 70 + 66 = 136 from the top, and a button 76 high, standing 20 above the
    // bottom, starts at 140. A taller message or button would make them touch.
    Text& text = label(rt, "Message", p, kTop, {0, -70}, {940, 66}, message, 24);
    text.color = kMessage;
    root.setActive(false);
    return {&root, &p, &text};
}

/// A button along the bottom of a popup's panel, `x` from its centre.
Button* popupButton(Runtime& rt, const Popup& p, const char* name, float x, Vec2 size,
                    const char* text, Color color, float fontSize = 30) {
    // As a child of the panel it shows and hides with the popup. It comes back without a listener,
    // which is left to the caller.
    return &button(rt, name, *p.panel, kBottom, {x, 20}, size, text, color, fontSize);
}

}  // namespace

// No button gets its action here: the director's wiring binds some by method name and receives the
// others as pointers.
Popups buildPopups(Runtime& rt, GameObject& canvas) {
    Popups u;
    // Widths go with the offsets used below: 190 at 220 apart leaves gaps of 30, 280 at -150 and
    // 150 leaves 20, and 220 at -120 and 120 leaves 20.
    const Vec2 wide{280, 76}, third{190, 76}, half{220, 76};
    const Popup welcome = popup(rt, "WelcomePopup", canvas, "Welcome to school!",
                                "Step on the gold disc in front of a pupil or teacher to get "
                                "a mission, then follow the marker and the blue line.");
    u.welcome = welcome.root;
    u.welcomeStart = popupButton(rt, welcome, "Start", 0, wide, "Let's go", kGo);
    const Popup complete = popup(rt, "MissionCompletePopup", canvas, "Mission complete!",
                                 "Well done. The next mission is waiting.", kGo);
    u.complete = complete.root;
    u.continueButton = popupButton(rt, complete, "Continue", 0, wide, "Continue", kGo);
    const Popup failed = popup(rt, "MissionFailPopup", canvas, "Mission failed",
                               "Watch an ad to play on, or try the mission again.", kDanger);
    u.failed = failed.root;
    // Kept so that the director can replace the text, which it receives as MissionFailMessage.
    u.failedMessage = failed.message;
    u.home = popupButton(rt, failed, "Home", -220, third, "Home", kQuiet);
    u.revive = popupButton(rt, failed, "Revive", 0, third, "Revive (ad)", kGo, 26);
    u.restart = popupButton(rt, failed, "Restart", 220, third, "Restart", kButton);
    const Popup done = popup(rt, "GameCompletedUI", canvas, "School's out!",
                             "You finished every mission. Thank you for playing with us! "
                             "Home takes you back to the menu.",
                             kGo);
    u.gameCompleted = done.root;
    u.rate = popupButton(rt, done, "Rate", 150, wide, "Rate us", kButton);
    u.gameCompletedHome = popupButton(rt, done, "Home", -150, wide, "Home", kGo);
    const Popup watch =
        popup(rt, "WatchAdUI", canvas, "Low on health?", "Watch an ad to get back to full health.");
    u.watchAd = watch.root;
    u.watch = popupButton(rt, watch, "Watch", -120, half, "Watch", kGo);
    u.watchClose = popupButton(rt, watch, "Close", 120, half, "No thanks", kQuiet);
    const Popup noNet = popup(rt, "NoInternetPopup", canvas, "No internet",
                              "Connect to the internet and try again.", kDanger);
    u.noInternet = noNet.root;
    u.noInternetClose = popupButton(rt, noNet, "Close", 0, half, "OK", kQuiet);
    const Popup noAds = popup(rt, "NoAdsPopup", canvas, "No ad right now",
                              "There is no ad to show. Try again later.", kDanger);
    u.noAds = noAds.root;
    u.noAdsClose = popupButton(rt, noAds, "Close", 0, half, "OK", kQuiet);
    // This and the loading object below are bare, without rectangle or image. Activating them
    // draws nothing, but the director's fields for them are not null.
    u.dayComplete = &rt.createObject("DayCompletePopup", &canvas);
    u.dayComplete->setActive(false);
    u.loadingInGame = &rt.createObject("LoadingInGameCanvas", &canvas);
    u.loadingInGame->setActive(false);
    return u;
}

PauseMenu& buildPauseMenu(Runtime& rt, GameObject& canvas) {
    const Popup pause = popup(rt, "PausePopup", canvas, "Paused",
                              "The school waits for you. Press Back again to play on.");
    // The menu has an object of its own, as the popup's root starts inactive and would take a
    // component on it out of action. It is made before the buttons because their listeners need it
    // as a target.
    auto& menu = rt.createObject("PauseMenu", &canvas).addComponent<PauseMenu>();
    menu.PausePopup = pause.root;
    const Vec2 third{190, 76};
    popupButton(rt, pause, "Resume", -220, third, "Resume", kGo)
        ->onClick.addPersistent(menu, "Resume");
    popupButton(rt, pause, "Settings", 0, third, "Settings", kButton)
        ->onClick.addPersistent(menu, "OpenSettings");
    popupButton(rt, pause, "Home", 220, third, "Home", kQuiet)->onClick.addPersistent(menu, "Home");
    return menu;
}

}  // namespace school
