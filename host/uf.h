/* The host application's Open API, as far as the benchmark uses it. Every
   function returns 0 on success or a failure code. Texts are Windows-1251. */
#ifndef KALVOR_HOST_UF_H
#define KALVOR_HOST_UF_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The host's identifier of an object; the view that tag 0 addresses is the
   work view. */
typedef uint32_t tag_t;

/* What opening a part reports; filled by the host, the benchmark reads none
   of it. */
typedef struct UF_PART_load_status_s {
  int failed;  /* nonzero when a component could not be loaded */
  int n_parts; /* components reported */
} UF_PART_load_status_t;

/* How a view is drawn. The first member is the display mode; what each
   value means is the host's choice. */
typedef struct UF_VIEW_visualization_s {
  int display_mode;
  int edge_mode;
} UF_VIEW_visualization_t;

/* Library libufun (its functions are listed in host/libufun.def). */
int UF_initialize(void);
int UF_terminate(void);
/* Fills message with the NUL-terminated text for the code. */
int UF_get_fail_message(int code, char message[133]);
int UF_PART_open(const char* name, tag_t* part, UF_PART_load_status_t* status);
int UF_VIEW_ask_visualization(tag_t view, UF_VIEW_visualization_t* visualization);
int UF_VIEW_set_visualization(tag_t view, UF_VIEW_visualization_t* visualization);

/* Library libugopenint (host/libugopenint.def). */
int UF_UI_set_status(const char* message);
/* A modal file box: leaves the chosen path, NUL-terminated, in file_name (a
   buffer of 255 bytes); an empty name when nothing was chosen. */
int UF_UI_create_filebox(const char* prompt, const char* title, char* filter,
                         const char* default_name, char* file_name, int* response);
int UF_VIEW_zoom_view(tag_t view, double scale);
/* Turns the view about axis by angle, steps times. */
int UF_VIEW_rotate_view(tag_t view, double axis[3], double angle, int steps);
int UF_DISP_regenerate_display(void);

#ifdef __cplusplus
}
#endif

#endif
