/* Controls of the headless backend, which shows windows in memory only: a script of input
 * events by frame number drives the program, and chosen frames are saved as PNG files.
 * A person sets the same things through the environment, read when the backend opens:
 *
 *   POLVEX_HEADLESS_SCRIPT     = path of a script file (format below)
 *   POLVEX_HEADLESS_FRAMES     = directory for the saved frames and messages.txt
 *   POLVEX_HEADLESS_MAX_FRAMES = frame limit N (a positive number): after N frames every
 *                                window is closed as by its close button, script or not
 *
 * Script: one event per line, "<frame> <event> [arguments]"; '#' starts a comment. A frame is
 * one finished paint of a window (EndPaint); a program that goes on polling for input without
 * painting anything (its window has no client area) counts one frame every 1000 polls, so
 * that its later events and the frame limit still come. Events of frame n are delivered after
 * n frames have been shown, before the next one is painted; frame 0 is before the first paint.
 *
 *   key <k>           press and release a key
 *   keydown <k>       press and hold (repeats every 2 frames after 30 frames, like a keyboard)
 *   keyup <k>         release
 *   click <x> <y>     left button at client coordinates
 *   menu <command>    choose the menu item with this command identifier
 *   resize <w> <h>    new client size, as by dragging the frame
 *   activate          focus comes to the program
 *   deactivate        focus leaves the program
 *   save [name]       save the main window's client area as <dir>/<name>.png
 *                     (default name: frame_<frame, 5 digits>)
 *   close             the window's close button
 *   keep              the program goes on after the last event; end it with close (or let
 *                     the frame limit end it). Its frame number does not matter.
 *
 * Unattended runs end: when a script without keep has delivered its last event, every window
 * is closed at once, as by close (queued after that event's input), so a script that does
 * not end with close still ends after its last event.
 *
 * Keys: left right up down space return escape alt shift quote, the character a key types
 * without Shift (a letter, a digit, or punctuation such as ' or ;), or a virtual-key code
 * (0x25). The keyboard is a US one: "keydown shift", then "key 5", types '%'. While a script runs,
 * time is virtual: each reading of the clock advances it by one millisecond, so a frame limiter
 * that spins on the clock finishes at once and a run takes no wall time. Message boxes are answered
 * OK and written to standard error and to <dir>/messages.txt. When the script is used up and the
 * program waits for input that cannot come, every window is closed, keep or not. Plain C. */
#ifndef PLATFORM_HEADLESS_H
#define PLATFORM_HEADLESS_H

#include "platform/win32.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Replaces the script with text (null: no script) and restarts the frame count. Returns FALSE
 * and keeps no script when a line cannot be read; the line is named on standard error. */
PLATFORM_API BOOL PlatformHeadlessSetScript(const char *text);
/* Directory for saved frames and messages.txt; null: frames are not saved. */
PLATFORM_API void PlatformHeadlessSetFramesDirectory(const char *directory);
/* After frames frames (counted from the last PlatformHeadlessSetScript) every window is
 * closed once, as by its close button; 0 or less: no limit (the start, unless
 * POLVEX_HEADLESS_MAX_FRAMES is set). The limit holds with and without a script. */
PLATFORM_API void PlatformHeadlessSetFrameLimit(int frames);
/* Frames shown since the script was set, idle frames included. */
PLATFORM_API int PlatformHeadlessFrameCount(void);
/* Message boxes answered since the script was set. */
PLATFORM_API int PlatformHeadlessMessageCount(void);

#ifdef __cplusplus
}
#endif

#endif /* PLATFORM_HEADLESS_H */
