/*
 * Builds the grid's context menu from a small table and hands back pointers to the menu and its
 * entries. It connects nothing: the caller wires the returned actions.
 */
#include "playbackparts/PlaybackGridMenu.h"

#include <QIcon>
#include <QMenu>

#include "core/services/QVResourcePaths.h"
#include "core/services/QVTextSource.h"
#include "widgets/controls/QVWidgetAction.h"

PlaybackGridMenu makePlaybackGridMenu(QWidget* parent) {
  PlaybackGridMenu made;
  made.menu = new QMenu(parent);
  struct Entry {
    // The address of a pointer in made, through which the loop stores the new action.
    QVWidgetAction** action;
    QString text;
    const char* picture;
  };
  const Entry entries[] = {{&made.play, coreText(827), "preview/action_play"},
                           {&made.stop, coreText(828), "preview/action_stop"},
                           {&made.snap, coreText(30), "preview/action_snap"},
                           {&made.record, coreText(207), "preview/action_record"},
                           {&made.fisheye, coreText(88), "preview/action_fisheye"},
                           {&made.fullScreen, coreText(99), "preview/action_fullscreen"}};
  for (const Entry& e : entries) {
    auto* action = new QVWidgetAction(made.menu);
    action->setActionSize(QSize(240, 40));
    action->setIcon(QIcon(pngResUrl(QLatin1String(e.picture))));
    action->setText(e.text);
    // Entries are told apart by address; the separator must be added before the action to stand
    // above it.
    if (e.action == &made.fullScreen) made.menu->addSeparator();
    made.menu->addAction(action);
    *e.action = action;
  }
  return made;
}
