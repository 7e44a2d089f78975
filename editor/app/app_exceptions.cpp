/*
 * Turns a captured exception into one modal error box. The failure is rethrown and sorted by type:
 * a filter's memory-full result and std::bad_alloc share one text, and a filter's other errors
 * name the filter.
 */
#include "app_exceptions.h"

#include "photoshop_error.h"
#include "wide_text.h"

namespace {
constexpr wchar_t kNotEnoughMemory[] = L"There is not enough memory for this operation.";
}

void ShowApplicationException(HWND owner, std::exception_ptr failure, const std::wstring& filterName) {
    std::wstring text;
    try {
        std::rethrow_exception(failure);
    } catch (const pshost::EPhotoshopError& e) {
        // A filter out of memory is the same to the user as the editor out of it.
        text = e.Result() == ps::memFullErr ? kNotEnoughMemory
                                            : L"The filter \"" + filterName + L"\" failed:\n" + pshost::widen(e.what());
    } catch (const std::bad_alloc&) {
        text = kNotEnoughMemory;
    } catch (const std::exception& e) {
        text = pshost::widen(e.what());
    } catch (...) {
        // Anything not derived from std::exception still gets a fixed text, so the box is never
        // empty.
        text = L"An unexpected error occurred.";
    }
    MessageBoxW(owner, text.c_str(), L"Stillroom", MB_OK | MB_ICONERROR | MB_TASKMODAL);
}
