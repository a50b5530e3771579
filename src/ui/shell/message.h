#pragma once

#include <QString>

namespace zarn::ui {

// Where showMessage's boxes go: a real message box in the program, a
// recorder in the tests.
class MessagePresenter {
public:
    virtual ~MessagePresenter() = default;
    // Modal: returns when the user has dismissed the message.
    virtual void present(const QString& text, const QString& title) = 0;
};

// A message box with the text, one OK button and no icon.
class MessageBoxPresenter : public MessagePresenter {
public:
    void present(const QString& text, const QString& title) override;
};

} // namespace zarn::ui
