/* A surface-preview plug-in for the tests, built in several variants by
 * CMake (see CMakeLists.txt): it draws a distinct picture for each surface
 * of its range and appends one line per call to the file that the
 * environment variable SORVANDEL_PLUGIN_LOG names, so that a test can see
 * which plug-in was asked what, and in which order.
 *
 * Variant macros: PLUGIN_TAG (its name in the log), PLUGIN_FIRST and
 * PLUGIN_LAST (its surfaces), PLUGIN_RED (the red part of its pictures),
 * PLUGIN_VERSION, PLUGIN_LONG_NAME (a name that fills the whole buffer
 * without a NUL) and PLUGIN_GETIMAGE_FAILS. Which exports exist is up to
 * the variant's .def file.
 *
 * A faulting variant names the export that faults in PLUGIN_FAULT_IN (a
 * string, such as "Load", or "DllMain" for the load itself) and the fault in
 * PLUGIN_FAULT (one of the FAULT_ values below); the export logs its call
 * first, then faults. */
#include <windows.h>

#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#ifndef PLUGIN_VERSION
#define PLUGIN_VERSION 1
#endif

enum {
  FAULT_WRITE = 1,   /* writes to address 0x10 */
  FAULT_READ,        /* reads address 0x20 */
  FAULT_DIVIDE,      /* integer division by zero */
  FAULT_ILLEGAL,     /* an undefined instruction */
  FAULT_STACK,       /* unbounded recursion, about a page a level */
  FAULT_RAISE        /* RaiseException, noncontinuable, code 0xE0535050 */
};

static void Log(const char* format, ...);

#ifdef PLUGIN_FAULT_IN
volatile uintptr_t fault_address = 0x10;
volatile int fault_zero = 0;
volatile int fault_hundred = 100;
volatile int fault_deeper = 1;

/* Each level keeps about a page of its own, and uses it after the next level
 * has returned, so that no level can be left out. Its size has every level
 * after the first stand at the same place in its page, a little above the
 * page's lower end. On a stack that is guarded only near its end, as Wine
 * makes them, the overflow then comes with the least stack left below it
 * that such levels can leave, a page and a little more, whatever the
 * build. */
static int Recurse(int depth) {
  char mark;
  size_t size = ((uintptr_t)&mark - 512) & 4095;
  if (size < 2048) size += 4096;
  volatile char* page = __builtin_alloca(size);
  page[0] = (char)depth;
  int below = fault_deeper ? Recurse(depth + 1) : 0;
  return below + page[0];
}

static void Fault(const char* export_name) {
  if (strcmp(export_name, PLUGIN_FAULT_IN) != 0) return;
  switch (PLUGIN_FAULT) {
    case FAULT_WRITE:
      *(volatile int*)fault_address = 1;
      break;
    case FAULT_READ:
      fault_zero = *(volatile int*)(fault_address + 0x10);
      break;
    case FAULT_DIVIDE:
      fault_zero = fault_hundred / fault_zero;
      break;
    case FAULT_ILLEGAL:
      __builtin_trap();
    case FAULT_STACK:
      fault_zero = Recurse(0);
      break;
    case FAULT_RAISE:
      RaiseException(0xE0535050, EXCEPTION_NONCONTINUABLE, 0, NULL);
      break;
  }
  Log("survived the fault in %s", export_name);
}
#else
static void Fault(const char* export_name) { (void)export_name; }
#endif

static void Log(const char* format, ...) {
  char path[1024], line[2048];
  DWORD n = GetEnvironmentVariableA("SORVANDEL_PLUGIN_LOG", path, sizeof path);
  if (n == 0 || n >= sizeof path) return;
  int length = snprintf(line, sizeof line, "%s ", PLUGIN_TAG);
  va_list args;
  va_start(args, format);
  length += vsnprintf(line + length, sizeof line - (size_t)length - 1, format, args);
  va_end(args);
  if (length < 0 || length > (int)sizeof line - 2) length = (int)sizeof line - 2;
  line[length++] = '\n';
  HANDLE file = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, NULL);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written;
  WriteFile(file, line, (DWORD)length, &written, NULL);
  CloseHandle(file);
}

/* The picture of a surface: its size and colour follow from the number, so
 * that a test can tell every picture (and the plug-in that drew it) apart. */
static int32_t PictureWidth(int32_t surface) { return 20 + surface % 13; }
static int32_t PictureHeight(int32_t surface) { return 30 + surface % 7; }
static COLORREF PictureColour(int32_t surface) {
  return RGB(PLUGIN_RED, (surface * 53) & 0xFF, (surface * 101) & 0xFF);
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  (void)instance;
  if (reason == DLL_PROCESS_ATTACH) {
#ifdef PLUGIN_FAULT_IN
    if (strcmp(PLUGIN_FAULT_IN, "DllMain") == 0) Log("DllMain");
#endif
    Fault("DllMain");
  }
  /* Only a FreeLibrary, not the end of the process. */
  if (reason == DLL_PROCESS_DETACH && reserved == NULL) Log("Detach");
  return TRUE;
}

void __cdecl SppGetVersion(char* name, int32_t size, int32_t* version, uint8_t* flag) {
  Log("GetVersion %d", (int)size);
  Fault("GetVersion");
#ifdef PLUGIN_LONG_NAME
  memset(name, 'N', (size_t)size);
#else
  snprintf(name, (size_t)size, "Test plug-in %s", PLUGIN_TAG);
#endif
  *version = PLUGIN_VERSION;
  *flag = 1;
}

void __cdecl SppLoad(const char* directory) {
  Log("Load %s", directory);
  Fault("Load");
}

void __cdecl SppUnload(void) {
  Log("Unload");
  Fault("Unload");
}

void __cdecl SppConfigure(void) {
  Log("Configure");
  Fault("Configure");
}

int32_t __cdecl SppGetImageSize(const char* ghost, int32_t surface, int32_t* width, int32_t* height) {
  Log("GetImageSize %s %d %d %d", ghost, (int)surface, (int)*width, (int)*height);
  Fault("GetImageSize");
  if (surface < PLUGIN_FIRST || surface > PLUGIN_LAST || strcmp(ghost, "nobody") == 0) return 1;
  /* Ghosts that report sizes no bitmap can have. */
  if (strcmp(ghost, "zero-size") == 0) {
    *width = 0;
    *height = 10;
  } else if (strcmp(ghost, "negative-size") == 0) {
    *width = 10;
    *height = -4;
  } else {
    *width = PictureWidth(surface);
    *height = PictureHeight(surface);
  }
  return 0;
}

/* Whether the lent bitmap came white all over (corners and middle). */
static int IsWhite(HDC dc, int width, int height) {
  const int points[][2] = {{0, 0}, {width - 1, 0}, {0, height - 1}, {width - 1, height - 1}, {width / 2, height / 2}};
  for (size_t i = 0; i < sizeof points / sizeof points[0]; ++i)
    if (GetPixel(dc, points[i][0], points[i][1]) != RGB(255, 255, 255)) return 0;
  return 1;
}

int32_t __cdecl SppGetImage(const char* ghost, int32_t surface, HBITMAP bitmap) {
  BITMAP info;
  DIBSECTION section;
  int is_dib = GetObjectA(bitmap, sizeof section, &section) == (int)sizeof section;
  if (GetObjectA(bitmap, sizeof info, &info) != (int)sizeof info) {
    Log("GetImage %s %d no-bitmap", ghost, (int)surface);
    return 1;
  }
  HDC dc = CreateCompatibleDC(NULL);
  HGDIOBJ old = SelectObject(dc, bitmap);
  int white = IsWhite(dc, info.bmWidth, info.bmHeight);
  Log("GetImage %s %d %dx%d bpp=%d dib=%d white=%d handle=%p", ghost, (int)surface, (int)info.bmWidth,
      (int)info.bmHeight, (int)info.bmBitsPixel, is_dib, white, (void*)bitmap);
  Fault("GetImage");
  /* Everything but a one-pixel frame, which stays as the host lent it. */
  HBRUSH brush = CreateSolidBrush(PictureColour(surface));
  RECT inside = {1, 1, info.bmWidth - 1, info.bmHeight - 1};
  FillRect(dc, &inside, brush);
  DeleteObject(brush);
  SelectObject(dc, old);
  DeleteDC(dc);
#ifdef PLUGIN_GETIMAGE_FAILS
  return 1;
#else
  return 0;
#endif
}
