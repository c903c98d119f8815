#pragma once
// Message maps: each class that handles window messages keeps a short constant table of
// message (and command id, for WM_COMMAND) to member handler, with its base class's table behind
// it. A message is looked up in the object's own table first, then in each base's, in order.
//
// A class with a map declares
//     static const MessageMap* GetThisMessageMap();
//     const MessageMap* GetMessageMap() const override { return GetThisMessageMap(); }
// and defines the table in its source file:
//     const MessageMap* CMyDlg::GetThisMessageMap() {
//         static constexpr MessageMapEntry entries[] = {
//             MapMessage<WM_PAINT, &CMyDlg::OnPaint>(),
//             MapCommand<IDOK, &CMyDlg::OnOK>(),
//         };
//         static constexpr MessageMap map{&CDialogEx::GetThisMessageMap, entries};
//         return &map;
//     }
// Handlers take one of three forms: void OnX(), void OnX(UINT nID, LPARAM lParam) (the message's
// wParam as a 32-bit value and its lParam), or HANDLE-typed OnX() whose handle is the result.

#include <windows.h>

#include <cstddef>
#include <type_traits>

class CCmdTarget;

struct MessageMapEntry {
    UINT nMessage;
    UINT nID;  // the command for WM_COMMAND rows; 0 otherwise
    LRESULT (*pfnInvoke)(CCmdTarget& target, WPARAM wParam, LPARAM lParam);
};

class MessageMap {
public:
    using BaseMapGetter = const MessageMap* (*)();

    constexpr explicit MessageMap(BaseMapGetter pfnGetBaseMap) : m_pfnGetBaseMap(pfnGetBaseMap) {}
    template <size_t N>
    constexpr MessageMap(BaseMapGetter pfnGetBaseMap, const MessageMapEntry (&entries)[N])
        : m_pfnGetBaseMap(pfnGetBaseMap), m_pEntries(entries), m_nEntries(N) {}

    // The row bound to the message in this map or a base's; null when none is.
    const MessageMapEntry* Find(UINT nMessage, WPARAM wParam) const;

private:
    BaseMapGetter m_pfnGetBaseMap;  // null at the root
    const MessageMapEntry* m_pEntries = nullptr;
    size_t m_nEntries = 0;
};

namespace message_map_detail {

template <class Handler>
struct HandlerClass;
template <class C, class R, class... Args>
struct HandlerClass<R (C::*)(Args...)> {
    using type = C;
};

template <class C>
LRESULT Call(C& object, void (C::*handler)(), WPARAM, LPARAM) {
    (object.*handler)();
    return 0;
}

template <class C>
LRESULT Call(C& object, void (C::*handler)(UINT, LPARAM), WPARAM wParam, LPARAM lParam) {
    (object.*handler)(static_cast<UINT>(wParam), lParam);
    return 0;
}

template <class C, class Handle, class = std::enable_if_t<std::is_pointer_v<Handle>>>
LRESULT Call(C& object, Handle (C::*handler)(), WPARAM, LPARAM) {
    return reinterpret_cast<LRESULT>((object.*handler)());
}

// The row's thunk: the map only ever runs it on an object of the handler's class or a derived one.
template <auto Handler>
LRESULT Invoke(CCmdTarget& target, WPARAM wParam, LPARAM lParam) {
    using Class = typename HandlerClass<decltype(Handler)>::type;
    return Call(static_cast<Class&>(target), Handler, wParam, lParam);
}

}  // namespace message_map_detail

template <UINT Message, auto Handler>
constexpr MessageMapEntry MapMessage() {
    static_assert(Message != WM_COMMAND, "commands are bound with MapCommand");
    return {Message, 0, &message_map_detail::Invoke<Handler>};
}

template <UINT ID, auto Handler>
constexpr MessageMapEntry MapCommand() {
    return {WM_COMMAND, ID, &message_map_detail::Invoke<Handler>};
}

// The root of every map: an object that can be the target of messages and commands.
class CCmdTarget {
public:
    CCmdTarget() = default;
    virtual ~CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;

    // Runs the handler bound to the message in this object's maps; false when none is bound.
    bool DispatchToMap(UINT nMessage, WPARAM wParam, LPARAM lParam, LRESULT& result);

    static const MessageMap* GetThisMessageMap();

protected:
    virtual const MessageMap* GetMessageMap() const { return GetThisMessageMap(); }
};
