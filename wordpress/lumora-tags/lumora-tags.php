<?php
/**
 * Plugin Name:       Lumora Tags
 * Description:       Lumora in the block editor: tick subject categories and press Add to put tags that WordPress keeps exactly onto the post. The site's own keyword list under Settings, Lumora.
 * Version:           @VERSION@
 * Requires at least: 6.1
 * Requires PHP:      7.4
 * Author:            Lumora Team
 * License:           GPLv2 or later
 * License URI:       https://www.gnu.org/licenses/gpl-2.0.html
 * Text Domain:       lumora-tags
 * Domain Path:       /languages
 */

defined( 'ABSPATH' ) || exit;

require __DIR__ . '/duplicates.php';

// The PHP strings' translations, shipped in languages/ (a language pack,
// where there is one, comes first).
function lumora_tags_load_textdomain() {
	load_plugin_textdomain( 'lumora-tags', false, dirname( plugin_basename( __FILE__ ) ) . '/languages' );
}
add_action( 'init', 'lumora_tags_load_textdomain' );

/*
 * The panel and its WebAssembly module load only in the block editor, for a
 * post with tags that the user may edit and tag. The plugin keeps one
 * option, the site's own keyword list, and adds no table or route; the
 * editor keeps whether a user has met the panel among that user's
 * preferences. uninstall.php takes both out.
 */

// The site's keyword list, as the core writes it (UTF-8 CSV); none: the
// built-in list.
const LUMORA_TAGS_KEYWORDS = 'lumora_tags_keywords';
// At most this many of Lumora's tags a post (none: no limit), and whether to
// put on only tags the site already has.
const LUMORA_TAGS_MAX_TAGS      = 'lumora_tags_max_tags';
const LUMORA_TAGS_EXISTING_ONLY = 'lumora_tags_existing_only';

// The site's keyword list when it is within the core's limit, else none:
// a list stored before the limit held, or put there by other means, would
// reach every author's screen only to be refused by the core there.
function lumora_tags_keywords() {
	$asset = include __DIR__ . '/panel.asset.php';
	$list  = get_option( LUMORA_TAGS_KEYWORDS, '' );
	return is_string( $list ) && strlen( $list ) <= $asset['keywordBytes'] ? $list : '';
}

// The core's module and its script, for the panel and the settings page.
function lumora_tags_register_core( $asset ) {
	wp_register_script( 'lumora-tags-core', plugins_url( 'core_module.js', __FILE__ ), array(), $asset['version'], true );
}
// The data a script starts from, before it in the page. The keyword list
// is the site's own text: with "<", ">" and "&" written as \u escapes, no
// keyword can end the script or open a comment around the rest of the page.
function lumora_tags_script_data( $handle, $data ) {
	wp_add_inline_script(
		$handle,
		'window.lumoraTags = ' . wp_json_encode( $data, JSON_HEX_TAG | JSON_HEX_AMP ) . ';',
		'before'
	);
}
// Whether the panel belongs on this post's edit screen: a post with tags
// that the user may edit and tag.
function lumora_tags_panel_wanted( $post ) {
	if ( ! $post || ! current_user_can( 'edit_post', $post->ID ) ||
		! is_object_in_taxonomy( $post->post_type, 'post_tag' ) ) {
		return false;
	}
	return current_user_can( get_taxonomy( 'post_tag' )->cap->assign_terms );
}

// The panel's script, shared by both editors, and its settings; then the
// editor's own script (`block` or `classic`) on top of it.
function lumora_tags_enqueue( $editor, $dependencies ) {
	// The dependencies and the version, written once by the build.
	$asset = include __DIR__ . '/panel.asset.php';
	lumora_tags_register_core( $asset );
	wp_enqueue_script(
		'lumora-tags-panel',
		plugins_url( 'panel.js', __FILE__ ),
		array( 'lumora-tags-core', 'wp-element', 'wp-i18n', 'wp-api-fetch' ),
		$asset['version'],
		true
	);
	wp_enqueue_script(
		"lumora-tags-$editor",
		plugins_url( "$editor.js", __FILE__ ),
		array_merge( array( 'lumora-tags-panel' ), $dependencies ),
		$asset['version'],
		true
	);
	// The panel's own few words in English, translated by WordPress (the
	// Persian translation ships in languages/); its labels are the core's.
	// Each place with words of its own sets its own translations.
	wp_set_script_translations( 'lumora-tags-panel', 'lumora-tags', __DIR__ . '/languages' );
	lumora_tags_script_data(
		'lumora-tags-panel',
		array(
			'module'       => plugins_url( 'lumora.wasm', __FILE__ ),
			'keywords'     => lumora_tags_keywords(),
			'maxTags'      => (int) get_option( LUMORA_TAGS_MAX_TAGS, 0 ),
			'existingOnly' => '1' === get_option( LUMORA_TAGS_EXISTING_ONLY, '' ),
		)
	);
	wp_enqueue_style( 'lumora-tags-panel', plugins_url( 'panel.css', __FILE__ ), array(), $asset['version'] );
}

function lumora_tags_enqueue_block_panel() {
	if ( lumora_tags_panel_wanted( get_post() ) ) {
		$asset = include __DIR__ . '/panel.asset.php';
		lumora_tags_enqueue( 'block', $asset['dependencies'] );
	}
}
add_action( 'enqueue_block_editor_assets', 'lumora_tags_enqueue_block_panel' );

/*
 * The classic edit screen (where a site turns the block editor off, as the
 * Classic Editor plugin does through use_block_editor_for_post): the same
 * panel as a box beside the Tags box, whose form saves the tags.
 */
function lumora_tags_add_classic_box( $post_type, $post ) {
	if ( ! $post instanceof WP_Post || use_block_editor_for_post( $post ) || ! lumora_tags_panel_wanted( $post ) ) {
		return;
	}
	add_meta_box(
		'lumora-tags-box',
		__( 'Lumora tags', 'lumora-tags' ),
		function () {
			echo '<div id="lumora-classic"></div>';
		},
		null,
		'side',
		'default',
		array( '__back_compat_meta_box' => true )
	);
	lumora_tags_enqueue( 'classic', array( 'jquery', 'tags-box' ) );
}
add_action( 'add_meta_boxes', 'lumora_tags_add_classic_box', 10, 2 );

/*
 * The Posts list's bulk action "Lumora tags", for users who may tag posts:
 * the chosen posts tagged one by one in the browser (bulk.js).
 */
function lumora_tags_bulk_action( $actions ) {
	if ( current_user_can( get_taxonomy( 'post_tag' )->cap->assign_terms ) ) {
		$actions['lumora-tags'] = __( 'Lumora tags', 'lumora-tags' );
	}
	return $actions;
}
add_filter( 'bulk_actions-edit-post', 'lumora_tags_bulk_action' );

function lumora_tags_enqueue_bulk( $hook ) {
	if ( 'edit.php' === $hook && 'post' === get_current_screen()->post_type &&
		current_user_can( get_taxonomy( 'post_tag' )->cap->assign_terms ) ) {
		lumora_tags_enqueue( 'bulk', array( 'jquery' ) );
		wp_set_script_translations( 'lumora-tags-bulk', 'lumora-tags', __DIR__ . '/languages' );
	}
}
add_action( 'admin_enqueue_scripts', 'lumora_tags_enqueue_bulk' );

/*
 * Settings, Lumora: the site's keyword list, for users who may manage
 * options. The core (the same module, in the browser) reads the chosen file
 * and shows any problem by row and column; only the list as the core writes
 * it is sent and kept. The panel reads it with the core again on every load.
 */
function lumora_tags_add_settings_page() {
	add_options_page( __( 'Lumora', 'lumora-tags' ), __( 'Lumora', 'lumora-tags' ), 'manage_options', 'lumora-tags', 'lumora_tags_settings_page' );
}
add_action( 'admin_menu', 'lumora_tags_add_settings_page' );

function lumora_tags_enqueue_settings( $hook ) {
	if ( 'settings_page_lumora-tags' !== $hook ) {
		return;
	}
	$asset = include __DIR__ . '/panel.asset.php';
	lumora_tags_register_core( $asset );
	wp_enqueue_script( 'lumora-tags-settings', plugins_url( 'settings.js', __FILE__ ), array( 'lumora-tags-core', 'wp-i18n' ), $asset['version'], true );
	wp_set_script_translations( 'lumora-tags-settings', 'lumora-tags', __DIR__ . '/languages' );
	lumora_tags_script_data(
		'lumora-tags-settings',
		array(
			'module'   => plugins_url( 'lumora.wasm', __FILE__ ),
			'keywords' => lumora_tags_keywords(),
		)
	);
}
add_action( 'admin_enqueue_scripts', 'lumora_tags_enqueue_settings' );

function lumora_tags_settings_page() {
	if ( ! current_user_can( 'manage_options' ) ) {
		return;
	}
	// What the last save did, as its redirect says.
	$done  = isset( $_GET['lumora-done'] ) ? sanitize_key( $_GET['lumora-done'] ) : ''; // phpcs:ignore WordPress.Security.NonceVerification.Recommended
	$asset = include __DIR__ . '/panel.asset.php';

	$too_large = sprintf(
		/* translators: %s: the largest keyword list, as "4 MB" */
		__( 'Nothing was saved: the list is larger than %s, the most a keyword list may take.', 'lumora-tags' ),
		size_format( $asset['keywordBytes'] )
	);

	$messages = array(
		'saved'   => array( 'status', __( 'The keyword list is saved: every author now sees its categories.', 'lumora-tags' ) ),
		'builtin' => array( 'status', __( 'The built-in list is in use again.', 'lumora-tags' ) ),
		'refused' => array( 'alert', __( 'Nothing was saved: the list did not come as the core checks it (JavaScript is needed).', 'lumora-tags' ) ),
		'limits'  => array( 'status', __( 'The tag settings are saved.', 'lumora-tags' ) ),
		'number'  => array( 'alert', __( 'Nothing was saved: "at most" takes a whole number from 1, or nothing for no limit.', 'lumora-tags' ) ),
		'large'   => array( 'alert', $too_large ),
	);
	$max_tags = (int) get_option( LUMORA_TAGS_MAX_TAGS, 0 );
	$own      = '' !== get_option( LUMORA_TAGS_KEYWORDS, '' );
	// A stored list over the limit (kept by an earlier version) is not used.
	if ( $own && '' === lumora_tags_keywords() && ! isset( $messages[ $done ] ) ) {
		$done                 = 'large';
		$messages[ $done ][1] = __( 'The stored keyword list is larger than a keyword list may be, so authors get the built-in list: choose a smaller file, or the built-in list.', 'lumora-tags' );
	}
	?>
	<div class="wrap" id="lumora-settings">
		<h1><?php esc_html_e( 'Lumora', 'lumora-tags' ); ?></h1>
		<div id="lumora-settings-status" role="status"><?php echo isset( $messages[ $done ] ) && 'status' === $messages[ $done ][0] ? '<p>' . esc_html( $messages[ $done ][1] ) . '</p>' : ''; ?></div>
		<div id="lumora-settings-alert" role="alert"><?php echo isset( $messages[ $done ] ) && 'alert' === $messages[ $done ][0] ? '<p>' . esc_html( $messages[ $done ][1] ) . '</p>' : ''; ?></div>
		<h2><?php esc_html_e( 'Keyword list', 'lumora-tags' ); ?></h2>
		<p id="lumora-keywords-in-use">
			<?php echo $own ? esc_html__( 'The site uses its own keyword list.', 'lumora-tags' ) : esc_html__( 'The site uses the built-in list.', 'lumora-tags' ); ?>
		</p>
		<p><?php esc_html_e( 'A table saved from a spreadsheet (CSV or tab-separated text): a header row naming the columns category, keyword and optionally english, then one keyword a row; {title} in a keyword puts the title there.', 'lumora-tags' ); ?></p>
		<form method="post" action="<?php echo esc_url( admin_url( 'admin-post.php' ) ); ?>">
			<input type="hidden" name="action" value="lumora_tags_keywords">
			<?php wp_nonce_field( 'lumora_tags_keywords' ); ?>
			<p>
				<label for="lumora-keywords-file"><?php esc_html_e( 'Keyword file', 'lumora-tags' ); ?></label>
				<input type="file" id="lumora-keywords-file" accept=".csv,.tsv,.txt,text/csv,text/plain">
				<textarea name="lumora_keywords" id="lumora-keywords-text" hidden></textarea>
			</p>
			<p>
				<button type="submit" name="lumora_keywords_do" value="save" id="lumora-keywords-save" class="button button-primary" disabled><?php esc_html_e( 'Save the keyword list', 'lumora-tags' ); ?></button>
				<button type="submit" name="lumora_keywords_do" value="builtin" id="lumora-keywords-builtin" class="button"<?php disabled( ! $own ); ?>><?php esc_html_e( 'Use the built-in list', 'lumora-tags' ); ?></button>
			</p>
		</form>
		<h2><?php esc_html_e( 'A few good tags', 'lumora-tags' ); ?></h2>
		<form method="post" action="<?php echo esc_url( admin_url( 'admin-post.php' ) ); ?>">
			<input type="hidden" name="action" value="lumora_tags_limits">
			<?php wp_nonce_field( 'lumora_tags_limits' ); ?>
			<p>
				<label for="lumora-max-tags"><?php esc_html_e( 'At most this many tags a post (empty: no limit)', 'lumora-tags' ); ?></label>
				<input type="number" id="lumora-max-tags" name="lumora_max_tags" min="1" step="1" class="small-text" value="<?php echo $max_tags > 0 ? esc_attr( (string) $max_tags ) : ''; ?>">
			</p>
			<p>
				<label><input type="checkbox" id="lumora-existing-only" name="lumora_existing_only" value="1"<?php checked( '1', get_option( LUMORA_TAGS_EXISTING_ONLY, '' ) ); ?>>
				<?php esc_html_e( 'Put on only tags the site already has (make none)', 'lumora-tags' ); ?></label>
			</p>
			<p><button type="submit" id="lumora-settings-save" class="button button-primary"><?php esc_html_e( 'Save the tag settings', 'lumora-tags' ); ?></button></p>
		</form>
	</div>
	<?php
}

function lumora_tags_save_limits() {
	if ( ! current_user_can( 'manage_options' ) ) {
		wp_die( esc_html__( 'Sorry, you are not allowed to manage options for this site.', 'lumora-tags' ), 403 );
	}
	check_admin_referer( 'lumora_tags_limits' );
	$most = isset( $_POST['lumora_max_tags'] ) ? trim( sanitize_text_field( wp_unslash( $_POST['lumora_max_tags'] ) ) ) : '';
	$done = 'limits';
	if ( '' === $most ) {
		delete_option( LUMORA_TAGS_MAX_TAGS );
	} elseif ( ctype_digit( $most ) && (int) $most >= 1 ) {
		update_option( LUMORA_TAGS_MAX_TAGS, (int) $most, false );
	} else {
		$done = 'number';
	}
	if ( 'limits' === $done ) {
		if ( ! empty( $_POST['lumora_existing_only'] ) ) {
			update_option( LUMORA_TAGS_EXISTING_ONLY, '1', false );
		} else {
			delete_option( LUMORA_TAGS_EXISTING_ONLY );
		}
	}
	wp_safe_redirect( admin_url( 'options-general.php?page=lumora-tags&lumora-done=' . $done ) );
	exit;
}
add_action( 'admin_post_lumora_tags_limits', 'lumora_tags_save_limits' );

function lumora_tags_save_keywords() {
	if ( ! current_user_can( 'manage_options' ) ) {
		wp_die( esc_html__( 'Sorry, you are not allowed to manage options for this site.', 'lumora-tags' ), 403 );
	}
	check_admin_referer( 'lumora_tags_keywords' );
	$done = 'refused';
	if ( isset( $_POST['lumora_keywords_do'] ) && 'builtin' === $_POST['lumora_keywords_do'] ) {
		delete_option( LUMORA_TAGS_KEYWORDS );
		$done = 'builtin';
	} elseif ( isset( $_POST['lumora_keywords'] ) && is_string( $_POST['lumora_keywords'] ) ) {
		// The core's text: UTF-8, which the core checked in the browser; a
		// list that fails the core later is refused by the panel itself.
		$text  = wp_check_invalid_utf8( wp_unslash( $_POST['lumora_keywords'] ) ); // phpcs:ignore WordPress.Security.ValidatedSanitizedInput.InputNotSanitized
		$asset = include __DIR__ . '/panel.asset.php';
		if ( strlen( $text ) > $asset['keywordBytes'] ) {
			$done = 'large';
		} elseif ( '' !== $text ) {
			update_option( LUMORA_TAGS_KEYWORDS, $text, false );
			$done = 'saved';
		}
	}
	wp_safe_redirect( admin_url( 'options-general.php?page=lumora-tags&lumora-done=' . $done ) );
	exit;
}
add_action( 'admin_post_lumora_tags_keywords', 'lumora_tags_save_keywords' );
