/* Test-only RTSP server on 127.0.0.1: serves live H.264 test pictures at one or more mounts, each
 * behind its own account. Every picture carries the time it entered the encoder (see
 * RtspTestServer.h for the pattern). Prints "PORT <n>" once it listens and runs until killed, until
 * its parent ends, or until its lifetime is over.
 *
 * Usage:
 *   rtsp_test_server <user> <password> [width height]            one mount, "/cam"
 *   rtsp_test_server [--fps N] [--lifetime S] [--no-parameter-sets] [--picture <png>] --mount <name> <user> <password> <width>x<height> ...
 * --picture makes the mounts after it show that still PNG (scaled to their size) instead of the test
 * pattern, without the stamp: a camera's view for pictures of the program, not for timing.
 * "--picture -" returns the mounts after it to the test pattern.
 * With --no-parameter-sets the session description carries no sprop-parameter-sets: a client learns
 * the stream's parameter sets only from the stream itself (they come before every key frame).
 * A password written "env:NAME" is read from the environment variable NAME, so that it never shows
 * in the process list.
 */
#include <gst/gst.h>
#include <gst/rtsp-server/rtsp-server.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <signal.h>

#define MAX_MOUNTS 16
#define MAX_SESSIONS 32
#define MAX_SIDE 4096
#define STAMP_BITS 32

static int g_parameterSetsInSdp = 1;

typedef struct {
    const char* name;
    const char* user;
    const char* password;
    int width;
    int height;
    const char* picture; /* a PNG, or NULL for the stamped test pattern */
} Mount;

/* The stamp: two rows of 32 square blocks across the top of the picture, each block as wide as
 * width / 32. Row 0 holds the low 32 bits of the monotonic clock in microseconds, most significant
 * bit first; row 1 holds their complement, so that a reader can tell a stamp from a picture. */
static void PaintStamp(guint8* y, int stride, int width, int height, guint32 stamp)
{
    const int block = width / STAMP_BITS;
    if (block < 4 || 2 * block > height)
        return;
    for (int row = 0; row < 2; ++row) {
        const guint32 bits = row == 0 ? stamp : ~stamp;
        for (int bit = 0; bit < STAMP_BITS; ++bit) {
            const guint8 luma = (bits >> (STAMP_BITS - 1 - bit)) & 1u ? 235 : 16;
            for (int line = row * block; line < (row + 1) * block; ++line)
                memset(y + (gsize)line * stride + bit * block, luma, (size_t)block);
        }
    }
}

static GstPadProbeReturn Stamp(GstPad* pad, GstPadProbeInfo* info, gpointer data)
{
    (void)pad;
    const Mount* mount = data;
    GstBuffer* buffer = gst_buffer_make_writable(GST_PAD_PROBE_INFO_BUFFER(info));
    GST_PAD_PROBE_INFO_DATA(info) = buffer;
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_WRITE))
        return GST_PAD_PROBE_OK;
    const int stride = (mount->width + 3) & ~3; /* I420's luma rows */
    if (map.size >= (gsize)stride * mount->height)
        PaintStamp(map.data, stride, mount->width, mount->height, (guint32)g_get_monotonic_time());
    gst_buffer_unmap(buffer, &map);
    return GST_PAD_PROBE_OK;
}

/* Takes the parameter sets out of the payloader's caps, where the session description is made from. */
static GstPadProbeReturn DropParameterSets(GstPad* pad, GstPadProbeInfo* info, gpointer data)
{
    (void)pad;
    (void)data;
    GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
    if (GST_EVENT_TYPE(event) != GST_EVENT_CAPS)
        return GST_PAD_PROBE_OK;
    GstCaps* caps = NULL;
    gst_event_parse_caps(event, &caps);
    if (!caps || gst_caps_get_size(caps) == 0 ||
        !gst_structure_has_field(gst_caps_get_structure(caps, 0), "sprop-parameter-sets"))
        return GST_PAD_PROBE_OK;
    GstCaps* stripped = gst_caps_copy(caps);
    gst_structure_remove_field(gst_caps_get_structure(stripped, 0), "sprop-parameter-sets");
    GST_PAD_PROBE_INFO_DATA(info) = gst_event_new_caps(stripped);
    gst_caps_unref(stripped);
    gst_event_unref(event);
    return GST_PAD_PROBE_OK;
}

static void OnMediaConfigure(GstRTSPMediaFactory* factory, GstRTSPMedia* media, gpointer data)
{
    (void)factory;
    GstElement* bin = gst_rtsp_media_get_element(media);
    if (!g_parameterSetsInSdp) {
        GstElement* pay = gst_bin_get_by_name(GST_BIN(bin), "pay0");
        if (pay) {
            GstPad* pad = gst_element_get_static_pad(pay, "src");
            gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, DropParameterSets, NULL, NULL);
            gst_object_unref(pad);
            gst_object_unref(pay);
        }
    }
    GstElement* stamp = gst_bin_get_by_name(GST_BIN(bin), "stamp");
    if (stamp) {
        GstPad* pad = gst_element_get_static_pad(stamp, "src");
        gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, Stamp, data, NULL);
        gst_object_unref(pad);
        gst_object_unref(stamp);
    }
    gst_object_unref(bin);
}

static gboolean EndOfLife(gpointer loop)
{
    g_main_loop_quit(loop);
    return G_SOURCE_REMOVE;
}

static int Usage(const char* self)
{
    fprintf(stderr,
            "usage: %s user password [width height]\n"
            "       %s [--fps N] [--lifetime S] [--no-parameter-sets] [--picture PNG] --mount name user password WIDTHxHEIGHT ...\n",
            self, self);
    return 2;
}

static int ValidSize(int width, int height)
{
    return width >= 16 && height >= 16 && width <= MAX_SIDE && height <= MAX_SIDE && width % 2 == 0 &&
           height % 2 == 0;
}

/* A path that goes into the pipeline's description as one quoted string: nothing that could end it. */
static int ValidPicturePath(const char* path)
{
    return path[0] && !strpbrk(path, "\"\\\n") && strlen(path) < 1024;
}

int main(int argc, char* argv[])
{
    /* A test that dies does not leave its server behind. */
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    gst_init(&argc, &argv);

    Mount mounts[MAX_MOUNTS];
    int count = 0;
    int fps = 15;
    int lifetime = 0;
    if (argc >= 3 && argv[1][0] != '-') {
        mounts[0].name = "cam";
        mounts[0].user = argv[1];
        mounts[0].password = argv[2];
        mounts[0].width = argc > 4 ? atoi(argv[3]) : 320;
        mounts[0].height = argc > 4 ? atoi(argv[4]) : 240;
        mounts[0].picture = NULL;
        count = 1;
    } else {
        const char* picture = NULL;
        for (int i = 1; i < argc; ++i) {
            if (!strcmp(argv[i], "--fps") && i + 1 < argc) {
                fps = atoi(argv[++i]);
            } else if (!strcmp(argv[i], "--lifetime") && i + 1 < argc) {
                lifetime = atoi(argv[++i]);
            } else if (!strcmp(argv[i], "--no-parameter-sets")) {
                g_parameterSetsInSdp = 0;
            } else if (!strcmp(argv[i], "--picture") && i + 1 < argc) {
                picture = argv[++i];
                if (!strcmp(picture, "-"))
                    picture = NULL;
                else if (!ValidPicturePath(picture))
                    return Usage(argv[0]);
            } else if (!strcmp(argv[i], "--mount") && i + 4 < argc && count < MAX_MOUNTS) {
                Mount* m = &mounts[count++];
                m->name = argv[i + 1];
                m->user = argv[i + 2];
                m->password = argv[i + 3];
                m->picture = picture;
                if (sscanf(argv[i + 4], "%dx%d", &m->width, &m->height) != 2)
                    return Usage(argv[0]);
                i += 4;
            } else {
                return Usage(argv[0]);
            }
        }
    }
    if (count == 0 || fps < 1 || fps > 60 || lifetime < 0)
        return Usage(argv[0]);
    for (int i = 0; i < count; ++i) {
        if (!strncmp(mounts[i].password, "env:", 4)) {
            const char* value = getenv(mounts[i].password + 4);
            if (!value || !value[0])
                return Usage(argv[0]);
            mounts[i].password = value;
        }
        if (!ValidSize(mounts[i].width, mounts[i].height) || !mounts[i].name[0] || strchr(mounts[i].name, '/'))
            return Usage(argv[0]);
    }

    GMainLoop* loop = g_main_loop_new(NULL, FALSE);
    GstRTSPServer* server = gst_rtsp_server_new();
    gst_rtsp_server_set_address(server, "127.0.0.1");
    gst_rtsp_server_set_service(server, "0");
    GstRTSPSessionPool* pool = gst_rtsp_server_get_session_pool(server);
    gst_rtsp_session_pool_set_max_sessions(pool, MAX_SESSIONS);
    g_object_unref(pool);

    GstRTSPAuth* auth = gst_rtsp_auth_new();
    GstRTSPMountPoints* points = gst_rtsp_server_get_mount_points(server);
    for (int i = 0; i < count; ++i) {
        const Mount* m = &mounts[i];
        GstRTSPMediaFactory* factory = gst_rtsp_media_factory_new();
        gchar* launch = m->picture
            ? g_strdup_printf(
                  "( filesrc location=\"%s\" ! pngdec ! imagefreeze is-live=true ! videoconvert ! videoscale ! "
                  "video/x-raw,format=I420,width=%d,height=%d,framerate=%d/1 ! "
                  "x264enc tune=zerolatency speed-preset=ultrafast key-int-max=%d ! "
                  "rtph264pay name=pay0 pt=96 config-interval=1 )",
                  m->picture, m->width, m->height, fps, fps)
            : g_strdup_printf(
                  "( videotestsrc is-live=true ! video/x-raw,format=I420,width=%d,height=%d,framerate=%d/1 ! "
                  "identity name=stamp ! "
                  "x264enc tune=zerolatency speed-preset=ultrafast key-int-max=%d ! "
                  "rtph264pay name=pay0 pt=96 config-interval=1 )",
                  m->width, m->height, fps, fps);
        gst_rtsp_media_factory_set_launch(factory, launch);
        g_free(launch);
        gst_rtsp_media_factory_set_shared(factory, TRUE);
        gst_rtsp_media_factory_set_protocols(factory, GST_RTSP_LOWER_TRANS_TCP);
        g_signal_connect(factory, "media-configure", G_CALLBACK(OnMediaConfigure), (gpointer)m);

        /* One role per account; a mount admits the role of its own account only. Mounts that
         * share an account share its role. */
        int first = i;
        for (int j = 0; j < i; ++j) {
            if (!strcmp(mounts[j].user, m->user) && !strcmp(mounts[j].password, m->password)) {
                first = j;
                break;
            }
        }
        gchar* role = g_strdup_printf("viewer%d", first);
        if (first == i) {
            GstRTSPToken* token = gst_rtsp_token_new(GST_RTSP_TOKEN_MEDIA_FACTORY_ROLE, G_TYPE_STRING, role, NULL);
            gchar* basic = gst_rtsp_auth_make_basic(m->user, m->password);
            gst_rtsp_auth_add_basic(auth, basic, token);
            g_free(basic);
            gst_rtsp_token_unref(token);
        }
        GstRTSPPermissions* permissions = gst_rtsp_permissions_new();
        gst_rtsp_permissions_add_role(permissions, role, GST_RTSP_PERM_MEDIA_FACTORY_ACCESS, G_TYPE_BOOLEAN, TRUE,
                                      GST_RTSP_PERM_MEDIA_FACTORY_CONSTRUCT, G_TYPE_BOOLEAN, TRUE, NULL);
        gst_rtsp_media_factory_set_permissions(factory, permissions);
        gst_rtsp_permissions_unref(permissions);
        g_free(role);

        gchar* path = g_strdup_printf("/%s", m->name);
        gst_rtsp_mount_points_add_factory(points, path, factory);
        g_free(path);
    }
    g_object_unref(points);
    gst_rtsp_server_set_auth(server, auth);
    g_object_unref(auth);

    if (gst_rtsp_server_attach(server, NULL) == 0) {
        fprintf(stderr, "cannot listen\n");
        return 1;
    }
    if (lifetime > 0)
        g_timeout_add_seconds((guint)lifetime, EndOfLife, loop);
    printf("PORT %d\n", gst_rtsp_server_get_bound_port(server));
    fflush(stdout);
    g_main_loop_run(loop);
    return 0;
}
