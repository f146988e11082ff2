#pragma once
// Easing curves: progress x (0 at the start, 1 at the end) to an eased value.
// Single precision; no clamping, so values outside 0..1 follow the formulas.

float ease_linear(float x);
float ease_smoothstep(float x);
float ease_smootherstep(float x);

float ease_quad_in(float x);
float ease_quad_out(float x);
float ease_quad_inout(float x);
float ease_cubic_in(float x);
float ease_cubic_out(float x);
float ease_cubic_inout(float x);
float ease_quart_in(float x);
float ease_quart_out(float x);
float ease_quart_inout(float x);
float ease_quint_in(float x);
float ease_quint_out(float x);
float ease_quint_inout(float x);
float ease_circ_in(float x);
float ease_circ_out(float x);
float ease_circ_inout(float x);

float ease_sine_in(float x);
float ease_sine_out(float x);
float ease_sine_inout(float x);

float ease_expo_in(float x);
float ease_expo_out(float x);
float ease_expo_inout(float x);

float ease_back_in(float x);
float ease_back_out(float x);
float ease_back_inout(float x);

float ease_bounce_in(float x);
float ease_bounce_out(float x);
float ease_bounce_inout(float x);

float ease_elastic_in(float x);
float ease_elastic_out(float x);
float ease_elastic_inout(float x);
