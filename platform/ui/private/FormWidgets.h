// Private to the forms layer: the toolkit widgets behind a form.
//
// A top-level form is a window holding an optional menu bar above its
// client area. An MDI child is a frame widget drawn by the layer (title bar
// and border of the fixed frame metrics) inside the MDI frame's client area.
#pragma once

#ifndef TALLYO_UI_PRIVATE
#error "platform/ui/private holds headers of the forms layer alone"
#endif

#include <QMenuBar>
#include <QWidget>

#include "platform/ui/Forms.h"
#include "platform/ui/private/QtSupport.h"

namespace ui {

struct TForm::Peer {
  QWidget* outer = nullptr;  // the form's window, or its MDI child frame
  QMenuBar* menuBar = nullptr;
  QWidget* client = nullptr;
  QWidget* mdiArea = nullptr;
  bool mdiChildFrame = false;
  bool menuDirty = false;
  int suppressPaintQueue = 0;
  bool invalidated = false;  // the form itself asked for a repaint (Invalidate)
  bool settingFocus = false;
};

namespace detail {

QWidget* NewFormWindow(TForm* form);
QWidget* NewMdiChildFrame(TForm* form);
QWidget* NewFormClient(TForm* form, QWidget* parent);
QWidget* NewMdiArea(TForm* form, QWidget* parent);
void RebuildMenuBar(TForm* form, QMenuBar* bar);
void BuildMenu(class QMenu* menu, TMenuItem* parent);
// Appends the frame's children to its window menu, as the menu bar shows it.
void AddWindowList(class QMenu* menu, TForm* frame);
// Installs the application-wide key bridge.
void InstallKeyBridge();
// Renders a form with its frame (title bar, border) as the desktop would
// show it.
QImage RenderForm(TForm* form);

// Key translation between the toolkit and virtual-key codes.
uint16_t VirtualKeyOf(int qtKey, Qt::KeyboardModifiers& modifiers);
int QtKeyOf(uint16_t vk);
// The character a key gives in an 8-bit desktop program (0: none).
char CharOfKey(uint16_t vk, TShiftState shift, const QString& text);
// The text a key produces on a US keyboard (for synthesized presses).
QString TextOfKey(uint16_t vk, TShiftState shift);

}  // namespace detail
}  // namespace ui
