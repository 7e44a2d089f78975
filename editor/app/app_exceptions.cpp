#include "app_exceptions.h"

#include "photoshop_error.h"
#include "wide_text.h"

void ShowApplicationException(HWND owner, std::exception_ptr failure, const std::wstring& filterName) {
    std::wstring text;
    try {
        std::rethrow_exception(failure);
    } catch (const pshost::EPhotoshopError& e) {
        text = L"The filter \"" + filterName + L"\" failed:\n" + pshost::widen(e.what());
    } catch (const std::bad_alloc&) {
        text = L"There is not enough memory for this operation.";
    } catch (const std::exception& e) {
        text = pshost::widen(e.what());
    } catch (...) {
        text = L"An unexpected error occurred.";
    }
    MessageBoxW(owner, text.c_str(), L"Stillroom", MB_OK | MB_ICONERROR | MB_TASKMODAL);
}
