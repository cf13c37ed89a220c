/*
 * SPDX-FileCopyrightText: 2026 The Pellumo developers
 * SPDX-License-Identifier: GPL-3.0-or-later
 *
 * A weston module for the tests: gives weston's headless backend, which has no input of its own,
 * one seat "seat0" with the capabilities listed in PELLUMO_TEST_SEAT (comma-separated: keyboard,
 * pointer, touch; empty for a seat with none), the way a phone's compositor has its seat with or
 * without a keyboard. Load it with weston --modules=/path/to/weston-test-seat.so.
 */
#include <libweston/libweston.h>

#include <stdlib.h>
#include <string.h>

/* Exported by libweston 10, declared only in its internal header. */
void weston_seat_init(struct weston_seat *seat, struct weston_compositor *ec, const char *seat_name);
void weston_seat_release(struct weston_seat *seat);
int weston_seat_init_keyboard(struct weston_seat *seat, struct xkb_keymap *keymap);
int weston_seat_init_pointer(struct weston_seat *seat);
int weston_seat_init_touch(struct weston_seat *seat);

struct test_seat {
	struct weston_seat seat;
	struct wl_listener compositor_destroy;
};

static int has_capability(const char *list, const char *name)
{
	const size_t length = strlen(name);
	for (const char *p = list; (p = strstr(p, name)) != NULL; p += length) {
		const int starts = p == list || p[-1] == ',';
		const int ends = p[length] == '\0' || p[length] == ',';
		if (starts && ends)
			return 1;
	}
	return 0;
}

static void release_seat(struct wl_listener *listener, void *data)
{
	struct test_seat *test = wl_container_of(listener, test, compositor_destroy);
	(void)data;
	wl_list_remove(&test->compositor_destroy.link);
	weston_seat_release(&test->seat);
	free(test);
}

WL_EXPORT int wet_module_init(struct weston_compositor *compositor, int *argc, char *argv[])
{
	const char *capabilities = getenv("PELLUMO_TEST_SEAT");
	struct test_seat *test = calloc(1, sizeof *test);
	(void)argc;
	(void)argv;
	if (!test)
		return -1;
	if (!capabilities)
		capabilities = "";
	weston_seat_init(&test->seat, compositor, "seat0");
	if ((has_capability(capabilities, "keyboard") && weston_seat_init_keyboard(&test->seat, NULL) < 0) ||
	    (has_capability(capabilities, "pointer") && weston_seat_init_pointer(&test->seat) < 0) ||
	    (has_capability(capabilities, "touch") && weston_seat_init_touch(&test->seat) < 0)) {
		weston_seat_release(&test->seat);
		free(test);
		return -1;
	}
	test->compositor_destroy.notify = release_seat;
	wl_signal_add(&compositor->destroy_signal, &test->compositor_destroy);
	weston_log("pellumo test seat: seat0 with \"%s\"\n", capabilities);
	return 0;
}
