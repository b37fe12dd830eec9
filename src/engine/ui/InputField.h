#pragma once
// A text entry field. Its text changes from code or from the on-screen keyboard (the program
// types into the focused field with ProcessTyped); each change raises onValueChanged, leaving
// the field raises onEndEdit. Text beyond characterLimit characters (0: no limit) is cut.
// Drawing and the caret are the renderer's.
#include <string>

#include "engine/ui/EventHandlers.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEvent.h"

namespace Engine {

class InputField : public Selectable, public IPointerClickHandler {
public:
    enum class ContentType { Standard = 0, IntegerNumber = 2, DecimalNumber = 3, Password = 7 };
    std::string TypeName() const override { return "Engine.InputField"; }

    UIEvent<std::string> onValueChanged;
    UIEvent<std::string> onEndEdit;
    WeakRef<Text> textComponent;   // shows the text (set by the template)
    WeakRef<Graphic> placeholder;  // shown while the text is empty
    ContentType contentType = ContentType::Standard;
    bool readOnly = false;

    const std::string& text() const { return _text; }
    void set_text(const std::string& t) { Set(t, true); }
    void SetTextWithoutNotify(const std::string& t) { Set(t, false); }
    int characterLimit() const { return _characterLimit; }
    void set_characterLimit(int n);

    bool isFocused() const { return _focused; }
    void ActivateInputField();
    void DeactivateInputField();
    // Characters typed into the focused field (nothing when not focused or read-only);
    // characters the content type does not allow are dropped.
    void ProcessTyped(const std::string& typed);

    // A click on an interactable field focuses it.
    void OnPointerClick(PointerEventData& e) override;

protected:
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Set(const std::string& t, bool notify);
    std::string Clip(const std::string& t) const;
    void Show();

    std::string _text;
    int _characterLimit = 0;
    bool _focused = false;
};

}  // namespace Engine
