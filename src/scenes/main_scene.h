// The main scene: the menu, the three tables' canvases, cameras and 3D tables, and the
// controllers that run them. Each table is authored in a file of its own and fills in the
// parts of this record that it owns.
#pragma once

#include "flow/ui_manager.h"
#include "platform/runtime.h"
#include "platform/ui.h"
#include "tables/game_manager.h"

namespace scenes {

class MissionsDock;

/// What the shared table screen gives each table: the controls its controller drives.
struct TableScreen {
    rt::SceneObject* canvas = nullptr;
    rt::Camera* camera = nullptr;
    rt::SceneObject* world = nullptr;  // root of the table's 3D objects
    rt::Button* btnInfo = nullptr;
    rt::Button* btnBack = nullptr;
    rt::SceneObject* infoCanvas = nullptr;
    rt::SceneObject* rewardCanvas = nullptr;  // the result layer above the table's controls
};

struct MainScene {
    UIManager* ui = nullptr;
    GameManager* desk = nullptr;
    rt::SceneObject* menu = nullptr;
    rt::SceneObject* tablePanel = nullptr;
    TableScreen colorGame;
    TableScreen roleta;
    TableScreen pasi;
    rt::SceneObject* trophiesCanvas = nullptr;
    MissionsDock* missionsDock = nullptr;
};

void BuildMainScene(rt::Runtime& runtime);

/// The menu canvas with its table choice, mode choice and switches.
void BuildMenu(rt::Runtime& runtime, MainScene& scene);
/// The Play / Practice choice of each table; needs the tables' screens.
void BuildModePanels(rt::Runtime& runtime, MainScene& scene);
/// The missions board and its controller; needs the menu and the tables' screens.
void BuildMissionsScreen(rt::Runtime& runtime, MainScene& scene);
/// The menu's button that opens the missions screen; needs that screen.
void BuildMissionsEntry(rt::Runtime& runtime, MainScene& scene);
/// The trophies screen and its controller; needs the menu.
void BuildTrophiesScreen(rt::Runtime& runtime, MainScene& scene);
/// The menu's button that opens the trophies screen; needs that screen.
void BuildTrophiesEntry(rt::Runtime& runtime, MainScene& scene);
/// The screen every table shares: top bar, option row, bet board, back and info.
TableScreen BuildTableScreen(rt::Runtime& runtime, MainScene& scene, SelectGame table);
/// The fade over a restart, the graphics quality choice and sharing; needs the menu and the
/// tables' cameras.
void BuildShellParts(rt::Runtime& runtime, MainScene& scene);

}  // namespace scenes
