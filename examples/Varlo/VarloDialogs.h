#ifndef VARLO_VARLODIALOGS_H
#define VARLO_VARLODIALOGS_H

#include <QString>

#include <functional>

class QWidget;

// The file and text dialogs the window asks through. By default they are
// Qt's modal dialogs; a test replaces them to answer without a user.
struct VarloDialogs {
  // Arguments: parent (may be null), caption, filter; empty result = cancelled.
  std::function<QString(QWidget *, const QString &, const QString &)> openFileName;
  std::function<QString(QWidget *, const QString &, const QString &)> saveFileName;
  // Arguments: parent, caption, label, default text, ok (set to false when
  // the dialog was cancelled).
  std::function<QString(QWidget *, const QString &, const QString &,
                        const QString &, bool *)>
      text;
};

VarloDialogs &varloDialogs();

#endif
