/*
 * Loads the PulseAudio client library at run time and fills the Libpulse table of entry points
 * that callers use instead of calling the pa_ functions directly. The load happens once per
 * process, on whichever thread asks first. Every later call returns the same table, complete or
 * not. A failure is kept in the table's error field and is never retried.
 */
#include "libpulse.h"

#include "sharedlibrary.h"

using namespace Qt::StringLiterals;

const Libpulse &libpulse()
{
    // A function-local static is initialised exactly once even when several threads call at the
    // same moment; late callers wait for the first one's lambda to finish. The table is never
    // rebuilt, so a library that appears later is not picked up.
    static const Libpulse loaded = [] {
        SharedLibrary library("libpulse.so.0");
        Libpulse api;
        // The && chain stops at the first name that does not resolve. The members after it keep
        // their nullptr defaults, so callers must rely on error, not on individual pointers, to
        // decide whether the table can be used.
        const bool found = library.resolve(api.context_connect, "pa_context_connect")
                           && library.resolve(api.context_disconnect, "pa_context_disconnect")
                           && library.resolve(api.context_errno, "pa_context_errno")
                           && library.resolve(api.context_get_sink_info_by_name, "pa_context_get_sink_info_by_name")
                           && library.resolve(api.context_get_state, "pa_context_get_state")
                           && library.resolve(api.context_new, "pa_context_new")
                           && library.resolve(api.context_rttime_new, "pa_context_rttime_new")
                           && library.resolve(api.context_rttime_restart, "pa_context_rttime_restart")
                           && library.resolve(api.context_set_sink_volume_by_name, "pa_context_set_sink_volume_by_name")
                           && library.resolve(api.context_set_state_callback, "pa_context_set_state_callback")
                           && library.resolve(api.context_unref, "pa_context_unref")
                           && library.resolve(api.mainloop_dispatch, "pa_mainloop_dispatch")
                           && library.resolve(api.mainloop_free, "pa_mainloop_free")
                           && library.resolve(api.mainloop_get_api, "pa_mainloop_get_api")
                           && library.resolve(api.mainloop_new, "pa_mainloop_new")
                           && library.resolve(api.mainloop_poll, "pa_mainloop_poll")
                           && library.resolve(api.mainloop_prepare, "pa_mainloop_prepare")
                           && library.resolve(api.operation_get_state, "pa_operation_get_state")
                           && library.resolve(api.operation_unref, "pa_operation_unref")
                           && library.resolve(api.rtclock_now, "pa_rtclock_now")
                           && library.resolve(api.stream_connect_playback, "pa_stream_connect_playback")
                           && library.resolve(api.stream_cork, "pa_stream_cork")
                           && library.resolve(api.stream_disconnect, "pa_stream_disconnect")
                           && library.resolve(api.stream_drain, "pa_stream_drain")
                           && library.resolve(api.stream_flush, "pa_stream_flush")
                           && library.resolve(api.stream_get_state, "pa_stream_get_state")
                           && library.resolve(api.stream_new, "pa_stream_new")
                           && library.resolve(api.stream_set_state_callback, "pa_stream_set_state_callback")
                           && library.resolve(api.stream_set_write_callback, "pa_stream_set_write_callback")
                           && library.resolve(api.stream_unref, "pa_stream_unref")
                           && library.resolve(api.stream_writable_size, "pa_stream_writable_size")
                           && library.resolve(api.stream_write, "pa_stream_write")
                           && library.resolve(api.strerror, "pa_strerror")
                           && library.resolve(api.threaded_mainloop_free, "pa_threaded_mainloop_free")
                           && library.resolve(api.threaded_mainloop_get_api, "pa_threaded_mainloop_get_api")
                           && library.resolve(api.threaded_mainloop_lock, "pa_threaded_mainloop_lock")
                           && library.resolve(api.threaded_mainloop_new, "pa_threaded_mainloop_new")
                           && library.resolve(api.threaded_mainloop_set_name, "pa_threaded_mainloop_set_name")
                           && library.resolve(api.threaded_mainloop_signal, "pa_threaded_mainloop_signal")
                           && library.resolve(api.threaded_mainloop_start, "pa_threaded_mainloop_start")
                           && library.resolve(api.threaded_mainloop_stop, "pa_threaded_mainloop_stop")
                           && library.resolve(api.threaded_mainloop_unlock, "pa_threaded_mainloop_unlock")
                           && library.resolve(api.threaded_mainloop_wait, "pa_threaded_mainloop_wait");
        // The fixed prefix tells the user which part of the program failed, and library.error()
        // adds its own account of the failure; on success error stays empty, which is the signal
        // callers test.
        if (!found)
            api.error = u"the sound server's client library could not be loaded: "_s + library.error();
        // The table is returned by value into the static, so the local SharedLibrary object can go
        // out of scope here.
        return api;
    }();
    return loaded;
}
