# Unity builds: each target's sources are compiled in batches, so the shared headers and the
# templates they bring are compiled once per batch instead of once per file. -DCMAKE_UNITY_BUILD=OFF
# builds file by file. Included by the build and by the host build of tests/native.
if(NOT DEFINED CMAKE_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
endif()
if(NOT DEFINED CMAKE_UNITY_BUILD_BATCH_SIZE)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 16)
endif()

# Files that stay out of the unity batches: those that build a header-only library or another file
# under their own switches (the switches would reach the files after them); the Boost.Beast ones,
# the heaviest files, which build best beside the batches; and those whose file-local names
# (helpers in an anonymous namespace, colours, test fixtures) clash with a name of another file of
# their target. A file that gains such a clash goes on this list (or its local name gets a distinct
# one). Paths are from the top of the repository.
set(ORVISK_UNITY_ALONE
  src/media/artdecode.cpp tests/support/pngio.cpp tests/itemart/sheet.cpp
  tests/fakes/releasebuild/version.cpp tests/fakes/releasebuild/release.cpp
  src/bridge/server.cpp src/bridge/login.cpp tests/fakes/fakehttp.cpp
  src/app/main.cpp src/app/msgwin.cpp src/bridge/cloud.cpp src/bridge/discover.cpp src/game/adventure.cpp
  src/pet/itemnames.cpp src/mascot/itemdraw.cpp src/mascot/itemdrawdb.cpp src/play/play.cpp src/play/items.cpp src/play/itemsdb.cpp src/game/secrets.cpp src/game/shopsign.cpp
  src/hub/advent.cpp src/hub/album.cpp src/hub/chest.cpp src/hub/collection.cpp src/hub/diary.cpp
  src/hub/frame.cpp src/hub/friends.cpp src/hub/hub.cpp src/hub/hubdraw.cpp src/hub/hubstate.cpp
  src/hub/hubtricks.cpp src/hub/outfits.cpp src/hub/plants.cpp src/hub/rarity.cpp src/hub/room.cpp
  src/hub/season.cpp src/hub/shop.cpp src/hub/today.cpp src/hub/topbar.cpp src/hub/wardpage.cpp
  src/hub/wheel.cpp src/hub/world.cpp src/itemart/effects.cpp src/itemart/fx.cpp src/itemart/room.cpp
  src/itemart/tpl_room.cpp src/mascot/breeds.cpp src/mascot/deco.cpp src/mascot/feelings.cpp
  src/mascot/fireworks.cpp src/mascot/ladder.cpp src/mascot/mascot.cpp src/mascot/petcalls.cpp
  src/mascot/physwalk.cpp src/mascot/pixeled.cpp src/mascot/planes.cpp src/mascot/speech.cpp
  src/mascot/walker.cpp src/mascot/walkerlook.cpp src/mascot/windowplay.cpp src/media/mediacard.cpp
  src/media/mediaosd.cpp src/media/mediawin.cpp src/media/music.cpp src/overlay/holdkey.cpp
  src/overlay/menu.cpp src/overlay/mirrors.cpp src/overlay/netwatch.cpp src/overlay/panelmouse.cpp
  src/overlay/panelpaint.cpp
  src/overlay/requests.cpp src/overlay/shield.cpp src/kit/paint.cpp src/kit/theme.cpp
  src/overlay/ui.cpp src/overlay/view.cpp src/overlay/viewpage.cpp src/pet/ball.cpp src/pet/flavour_win.cpp
  src/pet/flight.cpp src/pet/interact.cpp src/pet/lucky.cpp src/pet/needs.cpp src/pet/petbubble.cpp
  src/pet/petmenu.cpp src/pet/petting.cpp src/pet/petting_win.cpp src/pet/reactions_win.cpp src/pet/sleep.cpp
  src/pet/stats.cpp src/pet/throw.cpp src/pet/trashbin.cpp src/pet/tricks.cpp src/pet/ufofly.cpp
  src/settings/advanced.cpp src/settings/channel.cpp src/settings/exportimport.cpp src/settings/look.cpp
  src/settings/mascotpage.cpp src/settings/pixelpage.cpp src/settings/settings.cpp src/kit/pagekit.cpp
  src/settings/teampage.cpp src/settings/tour.cpp src/team/board.cpp src/team/courier.cpp
  src/team/courierview.cpp src/team/prank.cpp src/team/sync.cpp src/team/teamops.cpp
  src/team/teamthrow.cpp src/team/teamwin.cpp src/web/account.cpp src/web/feedback.cpp src/web/mobile.cpp
  src/web/sitevisit.cpp src/web/update.cpp src/win/guard.cpp src/win/http.cpp tests/bridge/persist_test.cpp
  tests/e2e/menu_test.cpp tests/e2e/mouse_test.cpp tests/e2e/settings_test.cpp tests/e2e/team_test.cpp
  tests/e2e/toys_test.cpp tests/game/advrules_test.cpp tests/hub/advent_test.cpp tests/hub/chest_test.cpp
  tests/hub/collection_test.cpp tests/hub/friends_test.cpp tests/itemart/color_test.cpp
  tests/itemart/icons_test.cpp tests/itemart/items_test.cpp tests/mascot/feelings_test.cpp
  tests/mascot/figure_test.cpp tests/mascot/fireworks_test.cpp tests/mascot/walkdrive_test.cpp
  tests/mascot/walkerlook_test.cpp tests/pet/flight_test.cpp tests/web/release_test.cpp
)

# Marks the files of the list, with the repository at root, as built alone.
function(orvisk_unity_alone root)
  list(TRANSFORM ORVISK_UNITY_ALONE PREPEND ${root}/ OUTPUT_VARIABLE files)
  set_source_files_properties(${files} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
