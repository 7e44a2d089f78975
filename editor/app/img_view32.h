// `TImgView32`: a child window that shows one bitmap on black, with scroll
// bars and a size grip, a floating scale, three display resamplers, a
// cursor, and mouse and key events in view coordinates.
#pragma once

#include "tbitmap32.h"
#include "view_render.h"

#include <windows.h>

#include <functional>

enum class TScaleMode {
    Normal,  // one image pixel per screen pixel whatever the scale says
    Scale,   // the explicit scale
};

enum class TMouseButton { Left, Right, Middle };

class TImgView32 {
public:
    // A child of `parent` filling `area`; the window is destroyed with its
    // parent or with this object, whichever comes first.
    TImgView32(HWND parent, const RECT& area);
    ~TImgView32();
    TImgView32(const TImgView32&) = delete;
    TImgView32& operator=(const TImgView32&) = delete;

    HWND Handle() const { return window_; }
    TBitmap32& Bitmap() { return bitmap_; }

    double Scale() const { return scale_; }
    void SetScale(double scale);
    TScaleMode ScaleMode() const { return scaleMode_; }
    void SetScaleMode(TScaleMode mode);
    imaging::DisplayResampler Resampler() const { return resampler_; }
    void SetResampler(imaging::DisplayResampler resampler);
    // The effective factor: Scale() in explicit mode, else 1.
    double ShownScale() const { return scaleMode_ == TScaleMode::Scale ? scale_ : 1.0; }

    // How far the view has scrolled into the scaled image, in screen pixels.
    POINT ScrollPosition() const { return scroll_; }
    void Scroll(int dx, int dy);
    void Invalidate();
    void Repaint();

    void SetCursor(HCURSOR cursor);
    HCURSOR Cursor() const { return cursor_; }

    std::function<void(TImgView32& sender, TMouseButton button, WPARAM keys, int x, int y)> OnMouseDown;
    std::function<void(TImgView32& sender, WPARAM keys, int x, int y)> OnMouseMove;
    std::function<void(TImgView32& sender, TMouseButton button, WPARAM keys, int x, int y)> OnMouseUp;
    std::function<void(TImgView32& sender)> OnDblClick;
    std::function<void(TImgView32& sender, int wheelDelta)> OnMouseWheel;
    std::function<void(TImgView32& sender, WPARAM key)> OnKeyDown;

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    SIZE scaledSize() const;
    SIZE clientSize() const;
    POINT imageOrigin() const;  // where the image's corner lands in the view
    void layout();              // clamps the scroll position, sets the bars
    void paint();
    void drawFrame(HDC dc);  // may throw std::bad_alloc
    void scrollBarMessage(int bar, WPARAM wParam);
    void drawSizeGrip();

    HWND window_ = nullptr;
    TBitmap32 bitmap_;
    double scale_ = 1.0;
    TScaleMode scaleMode_ = TScaleMode::Normal;
    imaging::DisplayResampler resampler_ = imaging::DisplayResampler::Nearest;
    POINT scroll_{0, 0};
    HCURSOR cursor_;
};
