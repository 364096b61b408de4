<?php
/**
 * Plugin Name:       Lumora Tags
 * Description:       Lumora in the block editor: tick subject categories and press Add to put tags that WordPress keeps exactly onto the post.
 * Version:           @VERSION@
 * Requires at least: 6.1
 * Requires PHP:      7.4
 * License:           GPL-2.0-or-later
 * Text Domain:       lumora-tags
 */

defined( 'ABSPATH' ) || exit;

/*
 * The panel and its WebAssembly module load only in the block editor, for a
 * post with tags that the user may edit and tag. The plugin adds no option,
 * table or route; the editor keeps whether a user has met the panel among
 * that user's preferences, which uninstall.php takes out.
 */
function lumora_tags_enqueue_panel() {
	$post = get_post();
	if ( ! $post || ! current_user_can( 'edit_post', $post->ID ) ||
		! is_object_in_taxonomy( $post->post_type, 'post_tag' ) ) {
		return;
	}
	$taxonomy = get_taxonomy( 'post_tag' );
	if ( ! current_user_can( $taxonomy->cap->assign_terms ) ) {
		return;
	}
	// The panel's dependencies and the version, written once by the build.
	$asset = include __DIR__ . '/panel.asset.php';
	wp_register_script( 'lumora-tags-core', plugins_url( 'core_module.js', __FILE__ ), array(), $asset['version'], true );
	wp_enqueue_script(
		'lumora-tags-panel',
		plugins_url( 'panel.js', __FILE__ ),
		array_merge( array( 'lumora-tags-core' ), $asset['dependencies'] ),
		$asset['version'],
		true
	);
	// The panel's own few words in English, translated by WordPress (the
	// Persian translation ships in languages/); its labels are the core's.
	wp_set_script_translations( 'lumora-tags-panel', 'lumora-tags', __DIR__ . '/languages' );
	wp_add_inline_script(
		'lumora-tags-panel',
		'window.lumoraTags = ' . wp_json_encode( array( 'module' => plugins_url( 'lumora.wasm', __FILE__ ) ) ) . ';',
		'before'
	);
	wp_enqueue_style( 'lumora-tags-panel', plugins_url( 'panel.css', __FILE__ ), array(), $asset['version'] );
}
add_action( 'enqueue_block_editor_assets', 'lumora_tags_enqueue_panel' );
