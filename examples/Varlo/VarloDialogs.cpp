/*
 * Returns the one shared dialog set, whose three callbacks forward to Qt's modal open, save and
 * text dialogs.
 */
#include "VarloDialogs.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>

VarloDialogs &varloDialogs()
{
  // Built on the first call; callers get a reference, so a test's replacement stays in place for
  // every later caller.
  static VarloDialogs dialogs{
      [](QWidget *parent, const QString &caption, const QString &filter) {
        return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
      },
      [](QWidget *parent, const QString &caption, const QString &filter) {
        return QFileDialog::getSaveFileName(parent, caption, QString(), filter);
      },
      [](QWidget *parent, const QString &caption, const QString &label,
         const QString &text, bool *ok) {
        return QInputDialog::getText(parent, caption, label, QLineEdit::Normal,
                                     text, ok);
      }};
  return dialogs;
}
